/*
 * Keeps a switch as exact text in the obscured store, off when nothing is saved.
 */
#include "data/OnOffPref.h"

#include "platform/store/ObscuredStore.h"

namespace game {

bool OnOffPref::Get() const { return engine::ObscuredStore::Main().GetText(key, "Off") == "On"; }

void OnOffPref::Set(bool on) const { engine::ObscuredStore::Main().SetText(key, on ? "On" : "Off"); }

} // namespace game
