#pragma once
// A file written through the packing its name asks for (Packer.h): what is written to Out() goes
// through the compressor and reaches the file in pieces as the compressor gives them, never held
// whole in memory. Opened to append, the text becomes a frame of its own after those already
// there. Raises no numbered message.
#include <fstream>
#include <memory>
#include <ostream>
#include <string>

#include "CopyPolicy.h"
#include "results/Packer.h"

namespace host {

class PackedFile {
 public:
  // Opens the file to write (or to append to) with that packing.
  PackedFile(const std::string& path, Packing packing, bool append = false);
  // The file and the stream over it are the object's.
  VANTOR_NO_COPY_NO_MOVE(PackedFile);
  ~PackedFile();

  // False when the file could not be opened.
  bool IsOpen() const { return m_file.is_open(); }
  // The stream that packs into the file.
  std::ostream& Out() { return m_out; }
  // Ends the frame of what was written so far and returns the file itself, for bytes packed
  // elsewhere (frames of their own) to follow as they are; what Out() is given next starts a new
  // frame after them.
  std::ostream& PackedOut();
  // Ends the frame and closes the file; false, with the reason from errno, when the text did not
  // all reach it.
  bool Close(std::string& reason);

 private:
  class Buffer;

  std::ofstream m_file;
  std::unique_ptr<Buffer> m_buffer;
  std::ostream m_out;
};

}  // namespace host
