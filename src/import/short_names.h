// Short names for files uploaded under long ones (`The Best Game Ever
// v2.zip`), which the board cannot list: `kav import --short-names`.
//
// The short name is made of the long one, so that the operator still
// recognises it, and the same long name among the same names gets the same
// short one:
//  - the stem: the letters and digits of the part before the last dot,
//    upper-cased ("THEBESTGAMEEVERV2"); "FILE" when it has none;
//  - the extension: the first three letters and digits after the last dot;
//    none when there is no dot;
//  - the stem cut so that "~N" fits its 8 characters ("THEBES~1"), N the
//    lowest number from 1 whose name is taken by nothing the board knows:
//    the names in the area's directory, in its list, in the other areas'
//    lists, in the board's allow.dat, and the short names given before in
//    the same run.
// The name goes on the disk in the board's case (data::diskName).
//
//   ShortNamer namer(takenKeys);
//   std::optional<Text> s = namer.give("The Best Game Ever v2.zip");   // "THEBES~1.ZIP"
//
// A name holding a control character is never renamed (the file is left
// where it is, skipped, with the reason): longNameRefusal says so.
#pragma once

#include <optional>
#include <unordered_set>

#include "platform/text.h"

namespace kav::importjob {

// Why a long name is not given a short one (empty: it may be): a name with
// control characters is not one a sysop can check the rename of.
Text longNameRefusal(const Text& longName);

class ShortNamer {
 public:
  // `taken`: the names no short name may be, upper-cased, without blanks
  // (data::nameKey's form: "README.TXT").
  explicit ShortNamer(std::unordered_set<Text> taken) : taken_(std::move(taken)) {}
  // The short name for `longName`, upper-cased ("THEBES~1.ZIP"), now taken
  // too; none when every number up to 99999 is.
  std::optional<Text> give(const Text& longName);

 private:
  std::unordered_set<Text> taken_;
};

}  // namespace kav::importjob
