#pragma once
#include <vector>

#include "SignEntry.h"
#include "Support/CopyPolicy.h"

namespace KIVEN {

class ChannelMixer;

// The non-manual components of a sign on the mixer's channels: head ("hm", channel 6), eye brows
// (5), eye aperture (4), cheeks (3) and mouth (2). Every item runs the five channel tests in that
// order: the matching one starts the clip its value names (or writes a warning on standard error
// for a value not supported or not recognised), every other one blends its channel out. An item
// whose clip the avatar lacks is reported on standard error and its remaining tests are skipped.
// Keys and values are compared as exact 8-bit texts; some values start with the byte 0x96.
class NonManualModifiers {
 public:
  VANTOR_DEFAULT_COPY_AND_MOVE(NonManualModifiers);
  NonManualModifiers() = delete;

  static void apply(const std::vector<NonManualItem>& items, ChannelMixer& mixer);
};

}  // namespace KIVEN
