#include "ui/help/HelpViewModel.h"

namespace kelvora::ui {

void HelpViewModel::setSearchText(std::string text) {
    if (text == searchText_) return;
    searchText_ = std::move(text);
    listChanged.emit();
}

void HelpViewModel::select(std::optional<HelpArticle> article) {
    if (article == selected_) return;
    selected_ = std::move(article);
    selectionChanged.emit();
}

} // namespace kelvora::ui
