// SPDX-License-Identifier: MIT
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// The file a PDF port writes: each document replaces it whole.
namespace kofferix::printing {

// The file a document for `path` replaces: the path itself, or the file its symbolic links lead to.
std::filesystem::path documentFileFor(const std::filesystem::path& path);

// 0 when a document can replace `file`, else 68: it names something other than a regular file (a
// device, a directory, a pipe), or no new file can be made in its directory.
int checkDocumentFile(const std::filesystem::path& file);

// Replaces `file` with `bytes` so that a reader sees the old file or the whole new one, never a part:
// the bytes go to a new file in the same directory, which is then renamed over the old one and
// keeps its permissions. Returns 0, or 61 when the disk is full, 57 when writing failed otherwise,
// 68 when `file` is not a regular file or no file can be made beside it.
int replaceDocumentFile(const std::filesystem::path& file, std::string_view bytes);

// Why checkDocumentFile or replaceDocumentFile failed with `code` for `file`, in a few words a user
// reads: the file is a folder or no file, its folder is not there or may not be written, the disk is
// full.
std::string documentFileReason(const std::filesystem::path& file, int code);

}  // namespace kofferix::printing
