#pragma once

class QLayout;

namespace lingfu {

// Empties a layout that a screen fills anew: every widget in it (nested layouts included) is
// hidden at once and deleted when the event loop comes back, since the press that asked for
// the refill may have come from one of them; the nested layouts themselves go now.
void clear_layout(QLayout* layout);

}  // namespace lingfu
