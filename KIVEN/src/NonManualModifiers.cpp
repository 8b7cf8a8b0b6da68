/*
 * Turns a sign's key and value pairs into clip starts and blend-outs on the mixer, driven by one
 * static table. The table's row order is the order in which the channels are tested, and matching
 * is by exact text, so a spelling variant needs its own entry. No state is kept between calls;
 * what plays on a channel is known to the mixer alone.
 */
#include "NonManualModifiers.h"

#include <iostream>

#include "ChannelMixer.h"
#include "core/PelmoException.h"

namespace KIVEN {

namespace {

struct ClipValue {
  const char* value;
  const char* clip;
};

// One channel test: its key, channel, the values that start a clip and those not supported yet.
struct ChannelTable {
  const char* key;
  int channel;
  std::vector<ClipValue> clips;
  // Known values without a clip; they differ from unknown ones only in the warning written.
  std::vector<const char*> unsupported;
};

// "\x96" is the en dash of the Windows-1252 code page, directly followed by the word.
const std::vector<ChannelTable>& tables() {
  // A hex escape takes in every hex digit that follows it, so a word starting with a to f could
  // not directly follow \x96 inside one literal.
  static const std::vector<ChannelTable> table = {
      {"hm",
       6,
       {{"nod rapid", "hm_nod_single"},
        {"-nod rapid", "hm_nod_single"},
        {"nod slow", "hm_nod_single"},
        {"nod \x96slow", "hm_nod_single"},
        {"nod single", "hm_nod_single"},
        {"nod \x96single", "hm_nod_single"}},
       {"side_side rapid", "side_side slow", "side_side single", "shake rapid", "shake \x96rapid",
        "shake slow", "shake \x96slow", "shake single", "shake \x96single", "jut slow", "jut for",
        "jut back"}},
      {"eye brows",
       5,
       {{"raised", "eye_brows_raised"},
        {"\x96raised", "eye_brows_raised"},
        {"lwrd", "eye_brows_lwrd"},
        {"\x96lwrd", "eye_brows_lwrd"}},
       {}},
      {"eye apert",
       4,
       {{"bl", "eye_aperture_blink"}, {"wide", "eye_aperture_wide"}, {"cl", "eye_aperture_cl"}},
       {"sq", "-sq", "low", "-low"}},
      {"cheeks",
       3,
       {{"puf", "cheecks_puf"}},
       {"puf/lf", "puf/rt", "tns", "-tns", "tns/lf", "tns/rt"}},
      {"mouth",
       2,
       {{"mm", "mouth_mm"}, {"ls", "mouth_ls"}, {"ls/cu", "mouth_lscu"}, {"ls/cd", "mouth_lscd"}},
       {"oo",      "oo-tight", "th", "thp",         "tml",  "cha",  "sta",     "puh",
        "pow",     "sh",       "cs", "close-smile", "int",  "open", "open/rd", "open/tns",
        "open/cd", "rul",      "bl", "bll",         "toll", "otv",  "brr",     "open-smile"}},
  };
  return table;
}

// For the item "mouth:ls/cu" the first four rows blend out channels 6, 5, 4 and 3, then the last
// row starts "mouth_lscu" on channel 2.
void runTest(const ChannelTable& table, const NonManualItem& item, ChannelMixer& mixer) {
  if (item.key != table.key) {
    mixer.blendOut(table.channel);
    return;
  }
  for (const ClipValue& clip : table.clips) {
    if (item.value == clip.value) {
      mixer.startClip(clip.clip, table.channel);
      return;
    }
  }
  // Neither warning path touches the mixer, so the channel is left as it was.
  for (const char* value : table.unsupported) {
    if (item.value == value) {
      std::cerr << "WARNING: Attribute value '" << item.value << "' not supported yet\n";
      return;
    }
  }
  std::cerr << "WARNING: in attribute '" << item.key << "': unrecognized value '" << item.value
            << "'";
}

}  // namespace

void NonManualModifiers::apply(const std::vector<NonManualItem>& items, ChannelMixer& mixer) {
  for (const NonManualItem& item : items) {
    // The try encloses all five tests of one item: when a head clip fails, channels 5 to 2 are not
    // reached for that item, but the next item still runs.
    try {
      for (const ChannelTable& table : tables()) runTest(table, item, mixer);
    } catch (const Pelmo::PelmoException& e) {
      std::cerr << "WARNING: non-manual component '" << item.key << ":" << item.value
                << "' skipped: " << e.getReason() << std::endl;
    }
  }
}

}  // namespace KIVEN
