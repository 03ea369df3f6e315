#pragma once

// How often the enemy misses and the force range of a volley meant to reach the player.
struct EnemyOptions {
    int hitChange = 50;    // percent chance that a turn is a miss, despite the name
    int missingCount = 0;  // turns from the first one that miss in any case
    float minForward = -35;
    float maxForward = -25;
    float minUp = 3;
    float maxUp = 9;
};
