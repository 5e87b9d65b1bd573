// The extended description operations on a board in a temporary directory,
// checked on the bytes of the .EXT and .DIR files.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>

#include "ext_board.h"
#include "support/exit_trap.h"
#include "support/fault_file_system.h"

namespace kav::data {
namespace {

using ExtDescTest = ExtBoard;

TEST_F(ExtDescTest, PathsAndKeys) {
  EXPECT_EQ(bbs().extDescPath(kSrc), "DATA\\SRC.EXT");
  EXPECT_EQ(bbs().extDescPath(kDst), "DATA\\DST.EXT");
  // The explicit length of 8 keeps the bytes after the NUL, which would otherwise end the literal
  // at A.B.
  list({"READ    .ME", std::string("A.B\0junk", 8), "\x84pfel.zip"});
  // The plain name is the key that entries are matched by: blanks dropped, cut at the first NUL,
  // upper case. National letters follow the DOS code page, so 84h becomes 8Eh.
  EXPECT_EQ(plainFileName(openList(), 1), "READ.ME");
  EXPECT_EQ(plainFileName(openList(), 2), "A.B");
  EXPECT_EQ(plainFileName(openList(), 3), "\x8EPFEL.ZIP");
  EXPECT_EQ(plainFileName(openList(), 9), "");  // no such record
}

// Blanks are ignored wherever they stand, but the dot counts: README and READ.ME are different
// keys. A record without a name matches nothing, not even an entry of blanks, or it would pick up
// a description that is not its own.
TEST_F(ExtDescTest, KeysMatchWhateverTheBlanksAndTheCase) {
  const struct {
    std::string listName, entryName;
    bool match;
  } cases[] = {
      {"READ    .ME", "read.me", true},
      {"README", "READ.ME", false},
      {"FILE    .ZIP", "FI LE.ZIP", true},
      {"\x84PFEL   .ZIP",
       "\x8E"
       "pfel.zip",
       true},  // national letters
      {"\x82T\x82.TXT", "\x90T\x90.txt", true},
      {std::string("A.B\0junk", 8), std::string("a.b\0other", 9), true},
      {"ABCDEFGH.ZIPX", "abcdefgh.zipx", true},  // 13 bytes, no NUL
      {"", "            ", false},               // no name, no description
  };
  for (const auto& c : cases) {
    // The name under test is in record 2 and in the second entry, so the lookup has to step over
    // an entry of another key first.
    list({"OTHER   .ZIP", c.listName});
    writeBytes("DATA/SRC.EXT", entry("OTHER.ZIP", "x") + entry(c.entryName, "the text"));
    EXPECT_EQ(findExtDesc(bbs(), openList(), 2).found, c.match) << c.listName << " / " << c.entryName;
  }
}

TEST_F(ExtDescTest, LookupGivesTheEntryAsStored) {
  list({"FILE    .ZIP", "LONG    .TXT", "NONE    .ZIP"});
  // Lengths above 255 need both bytes of the length field: 300 is 012Ch, and a reader of the low
  // byte alone would get 44.
  const std::string text300(300, 't'), text500(500, 'l');
  writeBytes("DATA/SRC.EXT",
             entry("LONG    .TXT", text500) + entry("file.zip", text300) + entry("FILE    .ZIP", "second"));
  EXPECT_EQ(findExtDesc(bbs(), openList(), 2).text(), text500);
  const FoundDesc found = findExtDesc(bbs(), openList(), 1);  // the first of two entries of the key
  ASSERT_TRUE(found);
  EXPECT_EQ(found.length, 300);
  EXPECT_EQ(found.text(), text300);
  EXPECT_EQ(fieldText(found.storedName), "file.zip");  // as stored
  EXPECT_FALSE(found.tooLong());

  // The record exists but has no entry, which must leave the result empty rather than show the
  // last entry passed over.
  const FoundDesc none = findExtDesc(bbs(), openList(), 3);
  EXPECT_FALSE(none);
  EXPECT_EQ(none.length, 0);
}

TEST_F(ExtDescTest, NoFileOrAnEmptyFileHoldsNoDescription) {
  list({"FILE    .ZIP"});
  writeBytes("DATA/SRC.EXT", entry("FILE.ZIP", "abc"));
  // A hit first, so that the misses below come from the state of the file and not from the name.
  // It also shows that each lookup reads the file again: a remembered result would still be found.
  ASSERT_TRUE(findExtDesc(bbs(), openList(), 1));
  writeBytes("DATA/SRC.EXT", "");
  EXPECT_FALSE(findExtDesc(bbs(), openList(), 1));
  std::filesystem::remove(hostPath("DATA/SRC.EXT"));
  EXPECT_FALSE(findExtDesc(bbs(), openList(), 1));
  EXPECT_FALSE(fileThere("DATA/SRC.EXT"));  // a lookup creates nothing
  // The operations that rewrite must not create a file either: with nothing to change they answer
  // notFound and leave both areas without one.
  EXPECT_EQ(removeExtDesc(bbs(), openList(), 1), ExtDescResult::notFound);
  EXPECT_EQ(renameExtDesc(bbs(), openList(), 1, "FILE    .ZIP", "NEW.ZIP"), ExtDescResult::notFound);
  EXPECT_EQ(moveExtDescs(bbs(), openList(), {1}, kDst).front(), ExtDescResult::notFound);
  EXPECT_FALSE(fileThere("DATA/SRC.EXT"));
  EXPECT_FALSE(fileThere("DATA/DST.EXT"));
}

TEST_F(ExtDescTest, ATruncatedFileKeepsItsTailThroughRewrites) {
  list({"ONE     .ZIP", "TWO     .ZIP", "CUT     .ZIP", "NEW     .ZIP"});
  const std::string one = entry("ONE     .ZIP", "first"), two = entry("TWO     .ZIP", "second");
  // An entry is 13 bytes of name, 2 of length, then the text. The cuts leave 7 bytes of the name;
  // the header and 40 of 100 text bytes; and the header with none of its 8 text bytes.
  const struct {
    const char* what;
    std::string tail;
  } tails[] = {
      {"inside a header", entry("CUT     .ZIP", "").substr(0, 7)},
      {"inside a text", entry("CUT     .ZIP", std::string(100, 'c')).substr(0, 15 + 40)},
      {"right after a header", entry("CUT     .ZIP", "cut text").substr(0, 15)},
  };
  for (const auto& t : tails) {
    writeBytes("DATA/SRC.EXT", one + two + t.tail);
    EXPECT_EQ(findExtDesc(bbs(), openList(), 2).text(), "second") << t.what;
    EXPECT_FALSE(findExtDesc(bbs(), openList(), 3)) << t.what;  // an incomplete entry is never found

    EXPECT_EQ(removeExtDesc(bbs(), openList(), 1), ExtDescResult::done) << t.what;
    // The incomplete entry cannot be interpreted, so a rewrite has to carry its bytes over
    // unchanged.
    EXPECT_EQ(src(), two + t.tail) << t.what;
    // A new entry goes before the tail, where the lookup reaches it.
    EXPECT_EQ(appendExtDesc(bbs(), openList(), 4, "new"), ExtDescResult::done) << t.what;
    // Behind the 55-byte tail, which still lacks 60 bytes of text, the new 18-byte entry would be
    // taken for more of CUT's text.
    EXPECT_EQ(src(), two + entry("NEW     .ZIP", "new") + t.tail) << t.what;
    EXPECT_TRUE(findExtDesc(bbs(), openList(), 4)) << t.what;
  }
}

TEST_F(ExtDescTest, RemoveDropsEveryEntryOfTheKeyAndClearsTheFlag) {
  // Bit 0 is set beside the description flag to show that clearing the flag leaves the rest of the
  // mask alone: 8001h becomes 0001h, and only in the record concerned.
  list({"FILE    .ZIP", "OTHER   .ZIP"}, 0x8001);
  const std::string other = entry("OTHER   .ZIP", "keep me"), x = entry("X.ARJ", "and me");
  writeBytes("DATA/SRC.EXT", entry("FILE    .ZIP", "one") + other + entry("file.zip", "two") + x);
  EXPECT_EQ(removeExtDesc(bbs(), openList(), 1), ExtDescResult::done);
  EXPECT_EQ(src(), other + x);
  EXPECT_EQ(maskOf(1), 0x0001);
  EXPECT_EQ(maskOf(2), 0x8001);
  // A finished rewrite leaves no LIAHDMFO.JKS in the data directory.
  EXPECT_FALSE(fileThere("DATA/LIAHDMFO.JKS"));

  // Again: no description left, nothing changes.
  EXPECT_EQ(removeExtDesc(bbs(), openList(), 1), ExtDescResult::notFound);
  EXPECT_EQ(src(), other + x);

  // The only entry: an empty file, which holds no description.
  writeBytes("DATA/SRC.EXT", other);
  EXPECT_EQ(removeExtDesc(bbs(), openList(), 2), ExtDescResult::done);
  EXPECT_TRUE(fileThere("DATA/SRC.EXT"));
  EXPECT_EQ(src(), "");
  EXPECT_FALSE(findExtDesc(bbs(), openList(), 2));
  // The flag is cleared here too, although the file itself stays as an empty one.
  EXPECT_EQ(maskOf(2), 0x0001);
}

TEST_F(ExtDescTest, ReplacePutsTheNewTextFirst) {
  list({"A       .ZIP", "B       .ZIP", "C       .ZIP"});
  const std::string a = entry("A       .ZIP", "a"), b = entry("B       .ZIP", "b");
  // C.ZIP has two entries with differently written names. The lookup returns the first, so c.zip
  // is the name the replacement has to carry.
  writeBytes("DATA/SRC.EXT", a + b + entry("c.zip", "old c") + entry("C       .ZIP", "older c"));
  // Replace takes the result of an earlier lookup, because the name field of the new entry comes
  // from it.
  FoundDesc found = findExtDesc(bbs(), openList(), 3);
  ASSERT_TRUE(found);
  EXPECT_EQ(replaceExtDesc(bbs(), openList(), 3, found, "new c\r\nline 2"), ExtDescResult::done);
  // Under the stored name field of the found entry; both old entries gone.
  EXPECT_EQ(src(), entry("c.zip", "new c\r\nline 2") + a + b);
  EXPECT_EQ(findExtDesc(bbs(), openList(), 3).text(), "new c\r\nline 2");
  // The text may be handed over in the found entry itself.
  found = findExtDesc(bbs(), openList(), 3);
  // text() gives back what is put into shownText, so an edited description can travel in the
  // lookup's own result.
  found.shownText = "edited";
  EXPECT_EQ(replaceExtDesc(bbs(), openList(), 3, found, found.text()), ExtDescResult::done);
  EXPECT_EQ(src(), entry("c.zip", "edited") + a + b);

  // The lookup of another record does not lend its name.
  found = findExtDesc(bbs(), openList(), 1);
  ASSERT_TRUE(found);
  // `found` belongs to record 1 while record 2 is replaced. Using its stored name unchecked would
  // file B's new text under A.
  EXPECT_EQ(replaceExtDesc(bbs(), openList(), 2, found, "new b"), ExtDescResult::done);
  EXPECT_EQ(src(), entry("B       .ZIP", "new b") + entry("c.zip", "edited") + a);
}

TEST_F(ExtDescTest, ReplaceAndAppendRefuseWhatTheyCannotStore) {
  list({"A       .ZIP"});
  const std::string old = entry("A       .ZIP", "a");
  writeBytes("DATA/SRC.EXT", old);
  const FoundDesc found = findExtDesc(bbs(), openList(), 1);
  ASSERT_TRUE(found);
  // One value on each side of the accepted range: a text has 1 to 10240 bytes.
  for (const std::string& text : {std::string(), std::string(10241, 'x')}) {
    EXPECT_EQ(replaceExtDesc(bbs(), openList(), 1, found, text), ExtDescResult::refused) << text.size();
    EXPECT_EQ(appendExtDesc(bbs(), openList(), 1, text), ExtDescResult::refused) << text.size();
  }
  // The list has a single record, so 7 lies past its end.
  EXPECT_EQ(replaceExtDesc(bbs(), openList(), 7, found, "x"), ExtDescResult::refused);  // no such record
  EXPECT_EQ(appendExtDesc(bbs(), openList(), 7, "x"), ExtDescResult::refused);
  // None of the six refused calls may have touched the file.
  EXPECT_EQ(src(), old);
  // The largest accepted length, stored in full.
  EXPECT_EQ(replaceExtDesc(bbs(), openList(), 1, found, std::string(10240, 'x')), ExtDescResult::done);
  EXPECT_EQ(src(), entry("A       .ZIP", std::string(10240, 'x')));
}

TEST_F(ExtDescTest, AppendGoesLastAndCreatesAMissingFile) {
  // The name field goes over as its 13 bytes, stray bytes after the NUL too.
  const std::string newName("A.B\0zz", 6);
  list({newName, "B       .ZIP"});
  EXPECT_EQ(appendExtDesc(bbs(), openList(), 1, "hello"), ExtDescResult::done);
  EXPECT_EQ(src(), entry(newName, "hello"));
  EXPECT_EQ(maskOf(1), 0);  // the caller sets the flag

  EXPECT_EQ(appendExtDesc(bbs(), openList(), 2, "bee"), ExtDescResult::done);
  EXPECT_EQ(src(), entry(newName, "hello") + entry("B       .ZIP", "bee"));
  // An older entry of the key would hide the new one: it goes.
  EXPECT_EQ(appendExtDesc(bbs(), openList(), 1, "again"), ExtDescResult::done);
  // The key keeps one entry, and it moves to the end: A.B stood before B and now follows it.
  EXPECT_EQ(src(), entry("B       .ZIP", "bee") + entry(newName, "again"));
  EXPECT_FALSE(fileThere("DATA/LIAHDMFO.JKS"));
}

TEST_F(ExtDescTest, MoveCarriesTheEntryToTheDestination) {
  list({"READ    .ME", "KEEP    .ZIP"}, 0x8000);
  // The entry is stored as read.me while the list says READ    .ME; it has to arrive with its own
  // name bytes, not the list's.
  const std::string keep = entry("KEEP    .ZIP", "stays"), moved = entry("read.me", "moves\r\nalong");
  const std::string x = entry("X       .ZIP", "x");
  const struct {
    // In the last case the destination already has an entry of the key. It has to go, since a
    // lookup returns the first match and would show the stale text.
    const char* what;
    std::optional<std::string> destination;
    std::string expected;
  } cases[] = {
      {"missing destination", std::nullopt, moved},
      {"empty destination", "", moved},
      {"destination with entries", x + keep, x + keep + moved},
      {"stale entry of the key", entry("READ    .ME", "stale") + x, x + moved},
  };
  for (const auto& c : cases) {
    // Without this, the case of a missing destination would find whatever an earlier case left
    // there.
    std::filesystem::remove(hostPath("DATA/DST.EXT"));
    if (c.destination) writeBytes("DATA/DST.EXT", *c.destination);
    // The source holds the key twice. The first entry moves; the duplicate is dropped from the
    // source and does not reach the destination.
    writeBytes("DATA/SRC.EXT", moved + keep + entry("READ    .ME", "dup"));
    EXPECT_EQ(moveExtDescs(bbs(), openList(), {1}, kDst).front(), ExtDescResult::done) << c.what;
    EXPECT_EQ(dst(), c.expected) << c.what;
    EXPECT_EQ(src(), keep) << c.what;
    EXPECT_EQ(maskOf(1), 0x8000) << c.what;  // the record keeps its mask
    EXPECT_FALSE(fileThere("DATA/LIAHDMFO.JKS")) << c.what;
  }
}

TEST_F(ExtDescTest, ABatchMovesEveryDescriptionInOneRewriteOfEachFile) {
  // Records 1 to 5: with a description, without, a second record of key
  // A.ZIP, with a description longer than descText, without a name.
  list({"A       .ZIP", "NONE    .ZIP", "a.zip", "BIG     .ZIP", ""}, 0x8000);
  const std::string a = entry("a.zip", "first of A"), a2 = entry("A       .ZIP", "second of A");
  // 12000 bytes exceed the 10240 that a lookup shows, so this entry arrives whole only if the move
  // copies it from the file.
  const std::string big = entry("BIG     .ZIP", std::string(12000, 'b')), keep = entry("KEEP    .ZIP", "stays");
  // 12 characters, a NUL, the length 0040h with its low byte first, and 3 bytes of text make 18.
  // The literal is split before "cut" because c is a hex digit and would be read as part of the
  // \x00 escape.
  const std::string tail = std::string(
      "PART    .ZIP\0\x40\x00"
      "cut",
      18);  // claims 64 bytes of text
  writeBytes("DATA/SRC.EXT", big + keep + a + a2 + tail);
  const std::string x = entry("X       .ZIP", "x");
  writeBytes("DATA/DST.EXT", entry("BIG     .ZIP", "stale") + x);

  std::vector<ExtDescResult> results;
  std::vector<std::string> renamedOnto;
  {
    // No fault is set: the file system is here to record the targets of the renames.
    testing::FaultFileSystem counting;
    results = moveExtDescs(bbs(), openList(), {1, 2, 3, 4, 5}, kDst);
    renamedOnto = counting.renameTargets();
  }
  // Results come in the order of the records asked for. Record 3 has the same key as record 1,
  // which already took the description, so notFound is its correct answer; records 2 and 5 never
  // had one.
  EXPECT_EQ(results, (std::vector<ExtDescResult>{ExtDescResult::done, ExtDescResult::notFound, ExtDescResult::notFound,
                                                 ExtDescResult::done, ExtDescResult::notFound}));
  // The moved ones at the destination's end in the records' order; every
  // entry of their keys gone from the source, which keeps its partial tail.
  EXPECT_EQ(dst(), x + a + big);
  EXPECT_EQ(src(), keep + tail);
  // One rename for each file however many descriptions move, the destination first: a stop between
  // the two leaves the entries in both areas instead of in neither.
  EXPECT_EQ(renamedOnto, (std::vector<std::string>{hostPath("DATA/DST.EXT"), hostPath("DATA/SRC.EXT")}));
  EXPECT_FALSE(fileThere("DATA/LIAHDMFO.JKS"));
}

TEST_F(ExtDescTest, AreasSharingOneFileMoveNothing) {
  list({"READ    .ME"});
  const std::string file = entry("READ    .ME", "text") + entry("B", "b");
  writeBytes("DATA/SRC.EXT", file);
  // Both areas use SRC.EXT. Treated as an ordinary move, the step that drops the key from the
  // source would also drop the copy just written, so the file has to stay byte for byte as it was.
  EXPECT_EQ(moveExtDescs(bbs(), openList(), {1}, kTwin).front(), ExtDescResult::done);
  EXPECT_EQ(src(), file);
}

TEST_F(ExtDescTest, RenameGivesTheNewPaddedNameAndKeepsTheOrder) {
  list({"OLD     .ZIP"});
  const std::string b = entry("B       .ZIP", "b");
  // The last entry already has the new name. It is dropped, while both entries of the old name are
  // renamed in place.
  writeBytes("DATA/SRC.EXT", entry("OLD     .ZIP", "o1") + b + entry("old.zip", "o2") +
                                 entry("NEW     .ZIP", "stale, would hide the renamed one"));
  EXPECT_EQ(renameExtDesc(bbs(), openList(), 1, "OLD     .ZIP", "new.zip"), ExtDescResult::done);
  // The name is stored in the list's form: upper case, 8 characters padded with blanks, the dot, 3
  // for the extension and a NUL, 13 bytes in all.
  const std::string renamed = std::string("NEW     .ZIP\0", 13);
  EXPECT_EQ(src(), entry(renamed, "o1") + b + entry(renamed, "o2"));

  // An extension longer than three is cut to the 12 characters the field holds.
  list({"NEW     .ZIP"});
  // SRC.EXT still holds the result of the first rename, so o1, b and o2 are expected again: A
  // padded to 8, the dot and BCD make the 12 characters.
  EXPECT_EQ(renameExtDesc(bbs(), openList(), 1, "NEW     .ZIP", "a.bcdefg"), ExtDescResult::done);
  const std::string cut = std::string("A       .BCD\0", 13);
  EXPECT_EQ(src(), entry(cut, "o1") + b + entry(cut, "o2"));
}

TEST_F(ExtDescTest, AnEntryLongerThanDescTextIsFoundAndKeptWhole) {
  list({"BIG     .ZIP", "SMALL   .ZIP"});
  std::string text;
  // Numbered lines make each stretch of the text different, so a block lost or copied twice shows
  // in the comparison. The last line is cut to reach exactly 12000.
  for (int i = 0; text.size() < 12000; ++i) text += "line " + std::to_string(i) + "\r\n";
  text.resize(12000);
  const std::string big = entry("BIG     .ZIP", text), small = entry("SMALL   .ZIP", "s");
  writeBytes("DATA/SRC.EXT", small + big + entry("Z", "z"));

  const FoundDesc found = findExtDesc(bbs(), openList(), 1);
  ASSERT_TRUE(found);
  EXPECT_TRUE(found.tooLong());
  // `length` tells the stored size, while text() stops at 10240; tooLong() is how a caller learns
  // that the two differ.
  EXPECT_EQ(found.length, 12000);
  EXPECT_EQ(found.text(), text.substr(0, 10240));

  // Removing a different entry forces a rewrite that has to carry the long one through uncut.
  EXPECT_EQ(removeExtDesc(bbs(), openList(), 2), ExtDescResult::done);
  EXPECT_EQ(src(), big + entry("Z", "z"));
  EXPECT_EQ(moveExtDescs(bbs(), openList(), {1}, kDst).front(), ExtDescResult::done);
  EXPECT_EQ(dst(), big);
  EXPECT_EQ(src(), entry("Z", "z"));
}

TEST_F(ExtDescTest, SetExtFlagTouchesOnlyBit15) {
  // Both directions, each also where the bit already has the wanted state: FFFFh off gives 7FFFh,
  // 1234h off stays 1234h.
  const struct {
    std::uint16_t before;
    bool on;
    std::uint16_t after;
  } cases[] = {{0x0001, true, 0x8001}, {0x8001, true, 0x8001}, {0xFFFF, false, 0x7FFF}, {0x1234, false, 0x1234}};
  for (const auto& c : cases) {
    list({"A       .ZIP", "B       .ZIP"}, c.before);
    EXPECT_TRUE(setExtFlag(bbs(), openList(), 2, c.on));
    EXPECT_EQ(maskOf(2), c.after) << c.before;
    EXPECT_EQ(maskOf(1), c.before);
  }
  const std::string listBytes = readBytes("DATA/SRC.DIR");
  IoFailure failure;
  // The list has two records. Writing to a fifth would land past its end, so the call has to fail
  // before any write.
  EXPECT_FALSE(setExtFlag(bbs(), openList(), 5, true, &failure));  // no such record: nothing is written
  EXPECT_EQ(readBytes("DATA/SRC.DIR"), listBytes);
  EXPECT_NE(failure.code, dos::ok);  // handed back
}

TEST_F(ExtDescTest, AMoveWhoseDestinationCannotBeWrittenLosesNothing) {
  list({"READ    .ME"}, 0x8000);
  const std::string source = entry("READ    .ME", "precious") + entry("B", "b");
  const std::string destination = entry("X", "x");
  const struct {
    const char* what;
    // Lambdas without captures convert to this plain function pointer; each one sets a single
    // fault on the file system it is given.
    void (*fault)(testing::FaultFileSystem&);
  } faults[] = {
      {"disk full", [](testing::FaultFileSystem& f) { f.diskFullAfter(20); }},
      {"rename refused", [](testing::FaultFileSystem& f) { f.failRenames(); }},
      {"first write fails", [](testing::FaultFileSystem& f) { f.failWrite(1); }},
  };
  for (const auto& c : faults) {
    writeBytes("DATA/SRC.EXT", source);
    writeBytes("DATA/DST.EXT", destination);
    ExtDescResult result;
    IoFailure failure;
    {
      // The faults are confined to this block, so the checks after it read the files without them.
      testing::FaultFileSystem fs;
      c.fault(fs);
      result = moveExtDescs(bbs(), openList(), {1}, kDst, &failure).front();
    }
    // `failed`, not sourceKept: the destination is written first, so when that goes wrong the
    // source has not been touched and both files keep their old bytes.
    EXPECT_EQ(result, ExtDescResult::failed) << c.what;
    EXPECT_EQ(src(), source) << c.what;
    EXPECT_EQ(dst(), destination) << c.what;
    EXPECT_NE(failure.code, dos::ok) << c.what;
    EXPECT_FALSE(fileThere("DATA/LIAHDMFO.JKS")) << c.what;
  }
}

// A description file that cannot be opened is handed back by each
// operation that reads it, for its command to tell or end the run on; the
// operation itself ends nothing and changes nothing.
TEST_F(ExtDescTest, AFileThatCannotBeReadIsHandedBackNotTheEndOfTheRun) {
  list({"READ    .ME"}, 0x8000);
  const std::string source = entry("READ    .ME", "text");
  writeBytes("DATA/SRC.EXT", source);
  const std::string listBytes = readBytes("DATA/SRC.DIR");
  const struct {
    const char* what;
    std::function<bool(IoFailure&)> handsBack;  // true: the failure came back in the result
  } cases[] = {
      {"lookup",
       [this](IoFailure& failure) {
         const FoundDesc found = findExtDesc(bbs(), openList(), 1);
         // findExtDesc takes no failure argument; the failure travels in the `read` member of its
         // result.
         failure = found.read.failure();
         return !found && !found.read;
       }},
      {"remove",
       [this](IoFailure& failure) {
         // Remove answers unreadable where replace and move answer failed, so a caller that checks
         // for just one of the two misses the other.
         return removeExtDesc(bbs(), openList(), 1, &failure) == ExtDescResult::unreadable;
       }},
      {"replace",
       [this](IoFailure& failure) {
         return replaceExtDesc(bbs(), openList(), 1, FoundDesc{}, "new", &failure) == ExtDescResult::failed;
       }},
      {"move",
       [this](IoFailure& failure) {
         return moveExtDescs(bbs(), openList(), {1}, kDst, &failure).front() == ExtDescResult::failed;
       }},
  };
  for (const auto& c : cases) {
    IoFailure failure;
    bool handedBack = false;
    testing::ExitOutcome out;
    {
      testing::FaultFileSystem faults;
      // Only opens of SRC.EXT fail. The list stays readable, so the error can come from nothing
      // but the description file.
      faults.failOpens("SRC.EXT");
      // An operation that ended the run would take the test program with it; runUntilExit turns
      // that into `exited`, which can be checked.
      out = testing::runUntilExit([&] { handedBack = c.handsBack(failure); });
    }
    EXPECT_FALSE(out.exited) << c.what << ": " << out.standardError;
    EXPECT_TRUE(handedBack) << c.what;
    EXPECT_EQ(failure.code, dos::accessDenied) << c.what;
    EXPECT_EQ(src(), source) << c.what;
    // The list must be unchanged as well: clearing the description flag although the entry could
    // not be removed would leave a description that no record points to.
    EXPECT_EQ(readBytes("DATA/SRC.DIR"), listBytes) << c.what;
  }
}

}  // namespace
}  // namespace kav::data
