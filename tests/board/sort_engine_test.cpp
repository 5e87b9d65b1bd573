/*
 * Feeds elements to sortRecords and checks their order, that none is lost, that too many are
 * refused and that memory is given back. A run takes one callback that puts elements, a less-than
 * comparison and a second callback that gets the elements in order; the second is expected to run
 * only if nothing failed before it. CountingAllocator numbers the engine's allocations and can
 * refuse one of them. The failure tests therefore run once with a probe to learn the number of
 * allocations, then again with a chosen one refused, and expect live() to be back at 0.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "board/sort_engine.h"

namespace kav::board {
namespace {

// Counts blocks and refuses the allocation numbered `failAt` (1-based).
class CountingAllocator final : public SortAllocator {
 public:
  // The default of 0 refuses nothing, because the first call already brings the count to 1.
  explicit CountingAllocator(int failAt = 0) : failAt_(failAt) {}
  void* allocate(std::size_t bytes) override {
    // A refused call counts in calls_ but not in live_, since no block goes out that would have to
    // come back.
    if (++calls_ == failAt_) return nullptr;
    ++live_;
    return defaultSortAllocator().allocate(bytes);
  }
  void release(void* block) override {
    // Every call takes one off, even for a null pointer, so live_ returns to 0 only if the engine
    // releases exactly the blocks it was given.
    --live_;
    defaultSortAllocator().release(block);
  }
  int calls() const { return calls_; }
  int live() const { return live_; }

 private:
  int failAt_;
  int calls_ = 0;
  int live_ = 0;
};

struct Record {
  char name[12];
  // Not looked at by lessByName; it tells records of the same name apart after the sort.
  std::uint32_t serial;
};

std::vector<Record> randomRecords(int n, unsigned seed) {
  std::mt19937 gen(seed);
  std::vector<Record> out(n);
  for (int i = 0; i < n; ++i) {
    // With only 500 different names, any input of more than 500 records must hold duplicates. The
    // fixed seed yields the same records on every run.
    std::snprintf(out[i].name, sizeof out[i].name, "N%05u", static_cast<unsigned>(gen() % 500));
    out[i].serial = static_cast<std::uint32_t>(i);
  }
  return out;
}

bool lessByName(const void* a, const void* b) {
  return std::strcmp(static_cast<const Record*>(a)->name, static_cast<const Record*>(b)->name) < 0;
}

struct SortRun {
  SortStatus status;
  std::vector<Record> fetched;
  bool fetchCalled = false;
};

SortRun sortAll(const std::vector<Record>& input, std::uint16_t max, SortAllocator& alloc) {
  SortRun run;
  run.status = sortRecords(
      max, sizeof(Record),
      [&](SortSession& s) {
        // putElement returns false once it cannot take an element; the feeding stops there and the
        // reason comes back as the status of the run.
        for (const Record& r : input)
          if (!s.putElement(&r)) break;
      },
      lessByName,
      [&](SortSession& s) {
        // Noted apart from the fetched records, because an empty result alone would not show
        // whether this step ran.
        run.fetchCalled = true;
        Record r;
        while (s.getElement(&r)) run.fetched.push_back(r);
      },
      alloc);
  return run;
}

TEST(SortEngine, SortsAndKeepsEveryElement) {
  for (int n : {0, 1, 2, 3, 17, 4096, 4097, 20000}) {
    auto input = randomRecords(n, static_cast<unsigned>(n));
    CountingAllocator alloc;
    // Declares one more than is put, so n = 0 passes 1. A maximum of 0 does not mean "no
    // elements": the next test sorts 5000 records with it.
    SortRun run = sortAll(input, static_cast<std::uint16_t>(n + 1), alloc);
    ASSERT_EQ(run.status, SortStatus::sorted) << n;
    ASSERT_EQ(run.fetched.size(), input.size()) << n;
    EXPECT_TRUE(std::is_sorted(run.fetched.begin(), run.fetched.end(),
                               [](const Record& a, const Record& b) { return lessByName(&a, &b); }));
    // Order and count alone would miss one record lost and another of the same name doubled. The
    // sorted serials must be exactly 0 to n - 1.
    std::vector<std::uint32_t> serials;
    for (auto& r : run.fetched) serials.push_back(r.serial);
    std::sort(serials.begin(), serials.end());
    for (int i = 0; i < n; ++i) ASSERT_EQ(serials[i], static_cast<std::uint32_t>(i));
    EXPECT_EQ(alloc.live(), 0) << "everything released";
  }
}

TEST(SortEngine, AllEqualAndAlreadyOrderedInputs) {
  // Equal and already ordered elements are the inputs that can split a sort around a pivot most
  // unevenly.
  std::vector<Record> same(5000, Record{"SAME", 0});
  std::vector<Record> ordered = randomRecords(5000, 7);
  std::sort(ordered.begin(), ordered.end(), [](const Record& a, const Record& b) { return lessByName(&a, &b); });
  for (auto* input : {&same, &ordered}) {
    CountingAllocator alloc;
    SortRun run = sortAll(*input, 0, alloc);
    EXPECT_EQ(run.status, SortStatus::sorted);
    EXPECT_EQ(run.fetched.size(), input->size());
  }
}

TEST(SortEngine, MoreElementsThanDeclaredIsRefused) {
  auto input = randomRecords(10, 1);
  CountingAllocator alloc;
  // The tenth element exceeds the declared 9, and the whole run is refused rather than giving back
  // the nine that fitted.
  SortRun run = sortAll(input, 9, alloc);
  EXPECT_EQ(run.status, SortStatus::tooManyElements);
  EXPECT_FALSE(run.fetchCalled);
  EXPECT_EQ(alloc.live(), 0);
}

TEST(SortEngine, EveryAllocationFailureIsReportedAndReleased) {
  auto input = randomRecords(5000, 3);
  CountingAllocator probe;
  ASSERT_EQ(sortAll(input, 5001, probe).status, SortStatus::sorted);
  // Index pages, element copies, pivot: failing any one of them.
  for (int k = 1; k <= probe.calls(); k += (k < 10 ? 1 : 997)) {
    // k goes from 1 to 10 in single steps, then to 1007, 2004 and so on up to the probe's count,
    // so that late failures are tried without a run for every allocation.
    CountingAllocator alloc(k);
    SortRun run = sortAll(input, 5001, alloc);
    EXPECT_EQ(run.status, SortStatus::outOfMemory) << k;
    EXPECT_FALSE(run.fetchCalled) << k;
    EXPECT_EQ(alloc.live(), 0) << k;
  }
}

TEST(SortEngine, SmallElementsAndLengthPrefixedStrings) {
  std::vector<std::uint16_t> numbers = {9, 3, 65535, 0, 3, 12};
  std::vector<std::uint16_t> out;
  auto status = sortRecords(
      0, sizeof(std::uint16_t),
      [&](SortSession& s) {
        for (auto& v : numbers) s.putElement(&v);
      },
      [](const void* a, const void* b) {
        return *static_cast<const std::uint16_t*>(a) < *static_cast<const std::uint16_t*>(b);
      },
      [&](SortSession& s) {
        std::uint16_t v;
        while (s.getElement(&v)) out.push_back(v);
      });
  EXPECT_EQ(status, SortStatus::sorted);
  EXPECT_EQ(out, (std::vector<std::uint16_t>{0, 3, 3, 9, 12, 65535}));

  std::vector<std::string> words = {"pear", "apple", "", "fig"};
  std::vector<std::string> sorted;
  status = sortRecords(
      0, 0,
      [&](SortSession& s) {
        for (auto& w : words) {
          // A string is one length byte and then its text, "fig" being 3, f, i, g. The element
          // size of 0 above makes the engine take each length from that byte.
          std::string packed(1, static_cast<char>(w.size()));
          packed += w;
          // packed is gone after each turn of the loop, so the sort can only work on a copy of it.
          s.putElement(packed.data());
        }
      },
      [](const void* a, const void* b) {
        auto* x = static_cast<const unsigned char*>(a);
        auto* y = static_cast<const unsigned char*>(b);
        // Compares the texts without their length bytes. With them "fig" (3) would come before
        // "apple" (5).
        return std::string(reinterpret_cast<const char*>(x + 1), x[0]) <
               std::string(reinterpret_cast<const char*>(y + 1), y[0]);
      },
      [&](SortSession& s) {
        // Room for the length byte and the 255 characters it can announce at most.
        char buf[256];
        while (s.getElement(buf)) sorted.emplace_back(buf + 1, static_cast<unsigned char>(buf[0]));
      });
  EXPECT_EQ(status, SortStatus::sorted);
  EXPECT_EQ(sorted, (std::vector<std::string>{"", "apple", "fig", "pear"}));
}

// Elements too large for the index are copied side by side into shared
// blocks; strings of every length pack into blocks of their own.  Enough of
// them to fill several blocks, sorted whole, every allocation failing once.
TEST(SortEngine, LargeElementsAndStringsAcrossSeveralBlocks) {
  const struct {
    std::size_t elementSize;  // 0: length-prefixed strings
    int count;
  } cases[] = {{17, 5000}, {146, 9000}, {0, 3000}};
  for (const auto& c : cases) {
    std::mt19937 gen(static_cast<unsigned>(c.count));
    std::vector<std::string> input;
    for (int i = 0; i < c.count; ++i) {
      // 0 to 255, the whole range of a length byte, the empty string included.
      const std::size_t length = c.elementSize == 0 ? gen() % 256 : c.elementSize;
      std::string bytes(length, '\0');
      // Just four letters, so that elements often agree in their first bytes and the comparison
      // has to look further.
      for (char& b : bytes) b = static_cast<char>('a' + gen() % 4);
      if (c.elementSize == 0) bytes.insert(bytes.begin(), static_cast<char>(length));
      input.push_back(bytes);
    }
    auto run = [&](SortAllocator& alloc, std::vector<std::string>& out) {
      return sortRecords(
          static_cast<std::uint16_t>(c.count), c.elementSize,
          [&](SortSession& s) {
            for (const std::string& e : input)
              if (!s.putElement(e.data())) break;
          },
          [&](const void* a, const void* b) {
            // Strings from their length byte on: the length sorts first, then the text.
            // (Never past the shorter of the two: a string's element ends with its text.)
            const std::size_t n = c.elementSize == 0 ? std::size_t{1} + std::min(*static_cast<const std::uint8_t*>(a),
                                                                                 *static_cast<const std::uint8_t*>(b))
                                                     : c.elementSize;
            return std::memcmp(a, b, n) < 0;
          },
          [&](SortSession& s) {
            std::vector<char> element(256 + c.elementSize);
            while (s.getElement(element.data())) {
              const std::size_t n = c.elementSize == 0 ? 1 + static_cast<std::uint8_t>(element[0]) : c.elementSize;
              // The length is passed on because an empty string's element is a single zero byte,
              // which would otherwise read as the end of the text.
              out.emplace_back(element.data(), n);
            }
          },
          alloc);
    };
    CountingAllocator probe;
    std::vector<std::string> sorted;
    ASSERT_EQ(run(probe, sorted), SortStatus::sorted) << c.elementSize;
    EXPECT_EQ(probe.live(), 0);
    std::vector<std::string> expected = input;
    // std::string orders its bytes as unsigned values, as memcmp does, and the length byte is part
    // of each string, so this is the same order as the comparison above: length 200 comes after
    // length 100.
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(sorted, expected) << c.elementSize;
    ASSERT_GT(probe.calls(), 3) << "index, pivot and more than one block of copies";
    for (int k = 1; k <= probe.calls(); ++k) {
      CountingAllocator alloc(k);
      std::vector<std::string> out;
      EXPECT_EQ(run(alloc, out), SortStatus::outOfMemory) << c.elementSize << " failing " << k;
      EXPECT_TRUE(out.empty());
      EXPECT_EQ(alloc.live(), 0);
    }
  }
}

}  // namespace
}  // namespace kav::board
