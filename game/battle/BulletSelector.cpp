/*
 * Both ids are stored before listeners run, so they can compare old and new.
 */
#include "game/battle/BulletSelector.h"

void BulletSelector::SetBullet(int val) {
    oldBulletID = bulletID;
    bulletID = val;
    if (oldBulletID != bulletID) OnChangeBullet.Run();
}
