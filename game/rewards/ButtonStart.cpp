#include "game/rewards/ButtonStart.h"

#include "engine/core/GameObject.h"
#include "engine/tween/Tweens.h"

void ButtonStart::OnEnable() {
    // The designed scale is the one it had the first time; later shows may find it mid-pop.
    if (!scaleKnown) {
        scale = transform().localScale();
        scaleKnown = true;
    }
    engine::Tweens::Kill(&transform());
    transform().SetLocalScale(engine::Vector3(0));
    engine::TweenRef seq = engine::Tweens::Sequence();
    seq->AppendInterval(0.5f);
    seq->Append(engine::Tweens::DOScale(transform(), scale, 0.2f));
    seq->Append(engine::Tweens::DOPunchScale(transform(), engine::Vector3(0.2f), 1.0f, 5, 1));
    seq->SetLink(gameObject());
}
