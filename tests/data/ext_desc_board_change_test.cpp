// The board's own software writing a description file between kav's lookup
// and the save that follows it (the editor's work): the save asks, N (and
// a run without a question) keeps the board's file byte for byte, Y stores
// the text and keeps what the board added.
#include <gtest/gtest.h>

#include "ext_board.h"
#include "platform/file_watch.h"

namespace kav::data {
namespace {

class ExtBoardChangeTest : public ExtBoard {};

TEST_F(ExtBoardChangeTest, ASaveAfterTheBoardChangedTheFileAsks) {
  const std::string boardsEntry = entry("C       .ZIP", "the board's own");
  struct Case {
    const char* what;
    std::uint32_t record;
    std::function<ExtDescResult(IoFailure*)> save;
    std::string afterYes;  // SRC.EXT
  };
  FoundDesc found;  // the lookup before the save
  const Case cases[] = {
      {"replace", 1,
       [this, &found](IoFailure* failure) { return replaceExtDesc(bbs(), openList(), 1, found, "new text", failure); },
       entry("A       .ZIP", "new text") + boardsEntry},
      {"append", 2, [this](IoFailure* failure) { return appendExtDesc(bbs(), openList(), 2, "about b", failure); },
       entry("A       .ZIP", "about a") + boardsEntry + entry("B       .ZIP", "about b")},
  };
  enum class Answer { none, no, yes };
  for (const Case& c : cases) {
    for (Answer answer : {Answer::none, Answer::no, Answer::yes}) {
      SCOPED_TRACE(std::string(c.what) + (answer == Answer::none ? ", no question"
                                          : answer == Answer::no ? ", N"
                                                                 : ", Y"));
      list({"A       .ZIP", "B       .ZIP"});
      writeBytes("DATA/SRC.EXT", entry("A       .ZIP", "about a"));
      std::vector<Text> asked;
      if (answer == Answer::none) {
        platform::setOverwriteQuestion({});
      } else {
        platform::setOverwriteQuestion([&](const Text& path) {
          asked.push_back(path);
          return answer == Answer::yes;
        });
      }
      found = findExtDesc(bbs(), openList(), c.record);
      const std::string boardVersion = src() + boardsEntry;
      writeBytes("DATA/SRC.EXT", boardVersion);

      IoFailure failure;
      const ExtDescResult result = c.save(&failure);
      EXPECT_EQ(asked, answer == Answer::none ? std::vector<Text>{} : std::vector<Text>{"DATA\\SRC.EXT"});
      if (answer == Answer::yes) {
        EXPECT_EQ(result, ExtDescResult::done);
        EXPECT_EQ(src(), c.afterYes);
      } else {
        EXPECT_EQ(result, ExtDescResult::failed);
        EXPECT_EQ(src(), boardVersion);
        EXPECT_EQ(failure.code, dos::sharingViolation);
      }
    }
  }
}

}  // namespace
}  // namespace kav::data
