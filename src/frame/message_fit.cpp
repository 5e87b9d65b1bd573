#include "frame/message_fit.h"

#include <algorithm>
#include <string_view>
#include <vector>

namespace kav::frame {
namespace {

constexpr std::string_view kGap = "...";
constexpr std::size_t kKeptStart = 3;  // "C:\" or "/tm": where the path began

struct Word {
  std::size_t at = 0;
  std::size_t length = 0;
};

std::vector<Word> wordsOf(const Text& text) {
  std::vector<Word> words;
  std::size_t at = 0;
  while (at < text.size()) {
    const std::size_t end = std::min(text.find(' ', at), text.size());
    if (end > at) words.push_back({at, end - at});
    at = end + 1;
  }
  return words;
}

bool isPath(std::string_view word) {
  const std::size_t last = word.find_last_of("\\/");
  return last != std::string_view::npos && last > 0 && word.find_first_of("\\/") < last;
}

// Takes up to `excess` characters out of the folders of a path, keeping its
// start and its last part: "C:\\FILES\\VERYLONG\\UP.DIR" becomes
// "C:\\FILES\\VE...\\UP.DIR".  The characters it saved.
std::size_t shortenPath(Text& text, const Word& word, std::size_t excess) {
  const std::string_view path(text.data() + word.at, word.length);
  const std::size_t last = path.find_last_of("\\/");
  const std::size_t middle = last - std::min(kKeptStart, last);  // the folders that may go
  const std::size_t removed = std::min(middle, excess + kGap.size());
  if (removed <= kGap.size()) return 0;
  text.replace(word.at + last - removed, removed, kGap);
  return removed - kGap.size();
}

// Takes up to `excess` characters out of the middle of a word.
std::size_t shortenWord(Text& text, const Word& word, std::size_t excess) {
  constexpr std::size_t kShortest = 8;  // a word shorter than this stays
  if (word.length < kShortest + kGap.size()) return 0;
  const std::size_t removed = std::min(word.length - kShortest, excess + kGap.size());
  if (removed <= kGap.size()) return 0;
  const std::size_t keptHead = (word.length - removed) / 2;
  text.replace(word.at + keptHead, removed, kGap);
  return removed - kGap.size();
}

// Shortens the longest of the words `qualifies` accepts, and the next, until
// the text fits or no such word can give more.
template <typename Qualifies, typename Shorten>
void shortenWords(Text& text, std::size_t width, Qualifies qualifies, Shorten shorten) {
  while (text.size() > width) {
    std::vector<Word> words = wordsOf(text);
    std::sort(words.begin(), words.end(), [](const Word& a, const Word& b) { return a.length > b.length; });
    bool any = false;
    for (const Word& word : words) {
      if (!qualifies(std::string_view(text.data() + word.at, word.length))) continue;
      if (shorten(text, word, text.size() - width) > 0) {
        any = true;
        break;
      }
    }
    if (!any) return;
  }
}

}  // namespace

Text fitMessage(const Text& text, std::size_t width) {
  if (text.size() <= width) return text;
  Text fitted = text;
  shortenWords(fitted, width, isPath, shortenPath);
  shortenWords(
      fitted, width, [](std::string_view word) { return !isPath(word); }, shortenWord);
  if (fitted.size() > width) fitted.resize(width);
  return fitted;
}

}  // namespace kav::frame
