/*
 * Passes the button's press on to the current ad network.
 */
#include "game/services/MediationDebuggerButton.h"

#include "engine/platform/AdNetwork.h"

void MediationDebuggerButton::OpenMediationDebugger() { engine::AdNetwork::Current().ShowMediationDebugger(); }
