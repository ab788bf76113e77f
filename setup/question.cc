#include "setup/question.h"

#include "screen/key_line.h"
#include "screen/shown_text.h"

SelectionMenu QuestionMenu;

namespace {

constexpr int16_t Yes = 1;
// The question stands on its row whole.
constexpr int QuestionColumns = 74;
constexpr size_t TitleSize = 512;

const char* const QuestionItems[] = {"いいえ", "はい", nullptr};
const char* const QuestionKeyHint = "1 はい  0 いいえ  Esc いいえ  ? 説明";

char Title[TitleSize];
// The details shown below the prompt, and the pointers the menu draws.
std::vector<std::string> Details;
std::vector<const char*> Footer;

}  // namespace

void prepareQuestionMenu() { initSelectionMenu(QuestionMenu, Title, QuestionItems); }

bool askYesNo(const std::string& question, const std::vector<std::string>& details, const char* keyHint) {
    formatShownText(Title, sizeof Title, question.c_str(), 0, QuestionColumns);
    Details = details;
    if (Details.size() > static_cast<size_t>(MaxFooterLines)) Details.resize(MaxFooterLines);
    Footer.clear();
    for (const std::string& line : Details) Footer.push_back(line.c_str());
    Footer.push_back(nullptr);
    QuestionMenu.footer = Footer.data();
    QuestionMenu.cursor = QuestionMenu.shownCursor = 0;
    drawSelectionMenu(QuestionMenu);
    setKeyHint(keyHint != nullptr ? keyHint : QuestionKeyHint);
    bool yes = selectFromMenu(QuestionMenu) == Yes;
    QuestionMenu.footer = nullptr;
    return yes;
}
