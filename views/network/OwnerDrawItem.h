// What an owner-drawn item of a menu or a list is drawn for: the whole item, or only a change of
// its selection (the frame that marks it put on or taken away).
#pragma once

enum class ItemAction { kDrawEntire, kSelectionChange };
