/*
 * Builds a JSON record of an export and its sources with their hashes, and later checks such a
 * record against the files on disk. The text is joined by hand and read back with a regular
 * expression, not a JSON parser. So the layout made by FileEntry, the escapes of JsonQuoted and
 * the pattern in VerifyExportRecord must change together.
 */
#include "export/ExportRecord.h"

#include <charconv>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <regex>
#include <sstream>

#include "backup/FileSha256.h"
#include "export/PendingFile.h"
#include "platform/ModuleVersion.h"

namespace varnel {

std::string JsonQuoted(const std::string& text) {
  std::string out = "\"";
  for (const char ch : text) {
    // Where char is signed, UTF-8 bytes from 0x80 up would be negative and taken for control
    // characters below.
    const auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += ch;
    } else if (c < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      out += escaped;
    } else {
      out += ch;
    }
  }
  return out + "\"";
}

namespace {

std::string Quote(const std::string& text) { return JsonQuoted(text); }

std::string Unquote(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    // A backslash at the very end has nothing to escape and is kept.
    if (text[i] != '\\' || i + 1 >= text.size()) {
      out += text[i];
    } else if (unsigned code = 0;
               text[i + 1] == 'u' && i + 5 < text.size() &&
               std::from_chars(text.data() + i + 2, text.data() + i + 6, code, 16).ptr == text.data() + i + 6) {
      // (A \u without four hex digits is read as any other escape.)
      out += static_cast<char>(code);
      i += 5;
    } else {
      out += text[++i];
    }
  }
  return out;
}

namespace fs = std::filesystem;

fs::path Absolute(const std::string& path) {
  std::error_code ignored;
  // The path is tidied as text only, so symlinks in it are not resolved.
  return fs::absolute(path, ignored).lexically_normal();
}

std::string FileEntry(const std::string& path, const fs::path& recordFolder, const std::optional<std::string>& digest) {
  // With the record in /a/out, the source /a/rec/x becomes "../rec/x". A file without a digest
  // gets null, which can never match when checked.
  const fs::path absolute = Absolute(path);
  return "{\"path\": " + Quote(absolute.string()) +
         ", \"relative\": " + Quote(absolute.lexically_relative(recordFolder).string()) +
         ", \"sha256\": " + (digest ? Quote(*digest) : std::string("null")) + "}";
}

std::string VersionText() {
  FixedFileVersion v;
  if (!GetModuleFileVersion(&v)) return "unknown";
  // Each word holds two 16-bit parts: 0x00010002 gives "1.2".
  return std::to_string(v.fileVersionMS >> 16) + "." + std::to_string(v.fileVersionMS & 0xFFFF) + "." +
         std::to_string(v.fileVersionLS >> 16) + "." + std::to_string(v.fileVersionLS & 0xFFFF);
}

}  // namespace

std::string LocalTimeText() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char text[32];
  std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

Result<std::string> WriteExportRecord(const ExportRecord& r) {
  const std::string path = r.output + ".json";
  const fs::path folder = Absolute(path).parent_path();
  std::string text = "{\"tool\": " + Quote(r.tool) + ", \"version\": " + Quote(VersionText());
  text += ",\n \"export\": " + FileEntry(r.output, folder, FileSha256(r.output).Optional());
  text += ",\n \"sources\": [";
  for (size_t i = 0; i < r.sources.size(); ++i) {
    // A known hash is used only if its path equals the source at the same index; otherwise the
    // source is hashed here.
    const bool known = r.sourceDigests && i < r.sourceDigests->size() && (*r.sourceDigests)[i].path == r.sources[i];
    text += (i ? ",\n  " : "\n  ") +
            FileEntry(r.sources[i], folder, known ? (*r.sourceDigests)[i].sha256 : FileSha256(r.sources[i]).Optional());
  }
  text += "],\n \"camera\": " + (r.camera > 0 ? std::to_string(r.camera) : std::string("null"));
  if (!r.cameras.empty()) {
    text += ", \"cameras\": [";
    for (size_t i = 0; i < r.cameras.size(); ++i) text += (i ? ", " : "") + std::to_string(r.cameras[i]);
    text += "]";
  }
  text += ", \"from\": " + Quote(r.from) + ", \"to\": " + Quote(r.to) + ", \"frames\": " + std::to_string(r.frames);
  text += ",\n \"settings\": {";
  for (size_t i = 0; i < r.settings.size(); ++i)
    text += (i ? ", " : "") + Quote(r.settings[i].first) + ": " + Quote(r.settings[i].second);
  text += "},\n \"exportedAt\": " + Quote(r.exportedAt);
  if (!r.edits.empty()) {
    text += ",\n \"edits\": [";
    for (size_t i = 0; i < r.edits.size(); ++i) text += (i ? ", " : "") + Quote(r.edits[i]);
    text += "]";
  }
  text += "}\n";

  // The whole text is ready before the file is created, so slow hashing leaves no half-written
  // record.
  Result<PendingFile> file = PendingFile::Create(folder.string());
  if (!file) return file.Failure();
  if (Result<void> written = file->WriteAll(text.data(), text.size()); !written) return written.Failure();
  // The record must bear its export's exact name to be found beside it, so a taken name is a
  // failure and no number is added.
  if (Result<void> named = file->PublishAs(path); !named) return named.Failure();
  return path;
}

Result<std::vector<VerifiedFile>> VerifyExportRecord(const std::string& text, const std::string& recordPath) {
  const Error notARecord{ErrorKind::Malformed, "not an export record"};
  // The match is literal, down to the space after the colon, so a reformatted record is refused.
  if (text.find("\"tool\": \"varnel-tool\"") == std::string::npos &&
      text.find("\"tool\": \"varnel\"") == std::string::npos)
    return notARecord;
  std::vector<VerifiedFile> files;
  // Groups: path, optional relative path, then null or the digest with its quotes. The path groups
  // step over escaped characters, so a quote inside a name does not end it.
  static const std::regex entry(
      R"re(\{"path": "((?:[^"\\]|\\.)*)"(?:, "relative": "((?:[^"\\]|\\.)*)")?, "sha256": (null|"[0-9a-f]{64}")\})re");
  const fs::path folder = Absolute(recordPath).parent_path();
  for (auto it = std::sregex_iterator(text.begin(), text.end(), entry); it != std::sregex_iterator(); ++it) {
    const std::string recorded = Unquote((*it)[1].str());
    const std::string relative = (*it)[2].matched ? Unquote((*it)[2].str()) : recorded;
    const std::string digest = (*it)[3].str();
    VerifiedFile file;
    file.path = recorded;
    if (fs::path(relative).is_relative()) file.lookedAt.push_back((folder / relative).lexically_normal().string());
    // When both places are the same path, it is listed and hashed once.
    if (file.lookedAt.empty() || file.lookedAt.front() != recorded) file.lookedAt.push_back(recorded);
    // The first place that holds the very file; else the first that holds one of that name.
    for (const std::string& place : file.lookedAt) {
      const auto found = FileSha256(place);
      if (!found) continue;
      // The digest still carries its quotes from the record, so the computed one is quoted too.
      if (digest == "\"" + *found + "\"") {
        file.path = place;
        file.check = FileCheck::Match;
        break;
      }
      // Only the first differing file is noted, and the search goes on: if the copy beside the
      // record has changed but the one at the absolute path matches, the result is Match with the
      // latter's path.
      if (file.check == FileCheck::NotFound) {
        file.path = place;
        file.check = FileCheck::Changed;
      }
    }
    file.match = file.check == FileCheck::Match;
    files.push_back(std::move(file));
  }
  // A record that names no files is refused, so an empty list cannot pass for a successful check.
  if (files.empty()) return notARecord;
  return files;
}

}  // namespace varnel
