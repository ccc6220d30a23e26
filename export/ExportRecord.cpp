#include "export/ExportRecord.h"

#include <charconv>
#include <cstdio>
#include <ctime>
#include <fstream>
#include <regex>
#include <sstream>

#include "backup/FileSha256.h"
#include "platform/ModuleVersion.h"

namespace varnel {

std::string JsonQuoted(const std::string& text) {
  std::string out = "\"";
  for (const char ch : text) {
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
    if (text[i] != '\\' || i + 1 >= text.size()) {
      out += text[i];
    } else if (unsigned code = 0; text[i + 1] == 'u' && i + 5 < text.size() &&
                                  std::from_chars(text.data() + i + 2, text.data() + i + 6, code, 16).ptr ==
                                      text.data() + i + 6) {
      // (A \u without four hex digits is read as any other escape.)
      out += static_cast<char>(code);
      i += 5;
    } else {
      out += text[++i];
    }
  }
  return out;
}

std::string FileEntry(const std::string& path, const std::optional<std::string>& digest) {
  return "{\"path\": " + Quote(path) + ", \"sha256\": " + (digest ? Quote(*digest) : std::string("null")) + "}";
}

std::string VersionText() {
  FixedFileVersion v;
  if (!GetModuleFileVersion(&v)) return "unknown";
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

std::string WriteExportRecord(const ExportRecord& r) {
  std::string text = "{\"tool\": " + Quote(r.tool) + ", \"version\": " + Quote(VersionText());
  text += ",\n \"export\": " + FileEntry(r.output, FileSha256(r.output));
  text += ",\n \"sources\": [";
  for (size_t i = 0; i < r.sources.size(); ++i) {
    const bool known = r.sourceDigests && i < r.sourceDigests->size() && (*r.sourceDigests)[i].path == r.sources[i];
    text += (i ? ",\n  " : "\n  ") + FileEntry(r.sources[i], known ? (*r.sourceDigests)[i].sha256 : FileSha256(r.sources[i]));
  }
  text += "],\n \"camera\": " + std::to_string(r.camera) + ", \"from\": " + Quote(r.from) + ", \"to\": " + Quote(r.to) +
          ", \"frames\": " + std::to_string(r.frames);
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

  const std::string path = r.output + ".json";
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
  out.close();
  return out ? path : std::string();
}

bool VerifyExportRecord(const std::string& text, std::vector<VerifiedFile>& files) {
  if (text.find("\"tool\": \"varnel-tool\"") == std::string::npos && text.find("\"tool\": \"varnel\"") == std::string::npos)
    return false;
  static const std::regex entry(R"re(\{"path": "((?:[^"\\]|\\.)*)", "sha256": (null|"[0-9a-f]{64}")\})re");
  for (auto it = std::sregex_iterator(text.begin(), text.end(), entry); it != std::sregex_iterator(); ++it) {
    VerifiedFile file;
    file.path = Unquote((*it)[1].str());
    const std::string recorded = (*it)[2].str();
    const auto digest = FileSha256(file.path);
    file.match = digest && recorded == "\"" + *digest + "\"";
    files.push_back(std::move(file));
  }
  return !files.empty();
}

}  // namespace varnel
