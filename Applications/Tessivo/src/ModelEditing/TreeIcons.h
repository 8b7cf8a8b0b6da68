#pragma once
// The image list of an editor tree: 22 x 22 PNG files from the working folder's "icons", in the
// order given, a missing or unreadable file leaving its slot blank. The caller hands the list to
// its tree, which owns it.
#include <initializer_list>

#include <wx/bitmap.h>
#include <wx/imaglist.h>
#include <wx/log.h>

namespace modeledits {

inline wxImageList* LoadTreeIcons(std::initializer_list<const char*> files) {
  auto* images = new wxImageList(22, 22, false);
  wxLogNull quiet;
  for (const char* file : files) {
    wxBitmap bitmap(file, wxBITMAP_TYPE_PNG);
    images->Add(bitmap.IsOk() ? bitmap : wxBitmap(22, 22));
  }
  return images;
}

}  // namespace modeledits
