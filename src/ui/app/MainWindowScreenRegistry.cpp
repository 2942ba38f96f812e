#include "ui/app/MainWindowScreenRegistry.h"

#include "ui/app/ViewModelFactory.h"
#include "ui/main/MainWindowSheets.h"

namespace kelvora::ui {

void registerMainWindowScreens(MainWindowScreens& screens, ViewModelFactory& factory) {
    // One line per screen as it lands: screens.pages[SidebarItem::…] = …; screens.sheets[SheetSlot::…] = ….
    static_cast<void>(screens);
    static_cast<void>(factory);
}

} // namespace kelvora::ui
