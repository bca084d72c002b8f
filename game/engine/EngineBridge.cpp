/*
 * Supplies fixed answers: an empty snapshot, every snapshot valid, nothing refreshed.
 */
#include "game/engine/GameEngine.h"

std::vector<uint8_t> CGameEngine::CopyTableSnapshot() const { return {}; }

bool CGameEngine::IsTableSnapshotValid(const std::vector<uint8_t>&) const { return true; }

void CGameEngine::RefreshSeat(int) {}
