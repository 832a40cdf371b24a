#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

typedef struct _GtkWindow GtkWindow;

namespace pagewell::shell {

/// What a page's file input asks for.
struct FileChoice {
  /// The input's accepted MIME types; empty accepts any file.
  std::vector<std::string> mime_types;
  bool multiple = false;
};

/// Picks files for a page's file input. `done` gets the chosen paths exactly once; none means
/// the choice was cancelled.
class FileChooser {
 public:
  virtual ~FileChooser() = default;
  virtual void choose(GtkWindow* parent, const FileChoice& choice,
                      std::function<void(std::vector<std::string> paths)> done) = 0;
};

/// A modal GTK file chooser over `parent`, showing only files of the accepted types.
std::unique_ptr<FileChooser> make_gtk_file_chooser();

}  // namespace pagewell::shell
