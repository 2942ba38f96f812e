#pragma once

#include <optional>
#include <string>
#include <vector>

#include "support/Signal.h"
#include "ui/help/HelpArticle.h"

namespace kelvora::ui {

// The Help window's state: the search text and the selected article. The selection stays
// when a search hides its row.
class HelpViewModel {
public:
    const std::string& searchText() const { return searchText_; }
    void setSearchText(std::string text);
    void clearSearch() { setSearchText({}); }

    const std::optional<HelpArticle>& selectedArticle() const { return selected_; }
    void select(std::optional<HelpArticle> article);

    // Any typed text, blanks included, switches to the flat results.
    bool isSearching() const { return !searchText_.empty(); }
    bool showsClearButton() const { return isSearching(); }
    std::vector<HelpArticle> results() const { return HelpArticle::search(searchText_); }
    bool showsNoResults() const { return isSearching() && results().empty(); }

    Signal<> listChanged;
    Signal<> selectionChanged;

private:
    std::string searchText_;
    std::optional<HelpArticle> selected_;
};

} // namespace kelvora::ui
