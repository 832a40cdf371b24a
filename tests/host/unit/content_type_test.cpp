#include "core/content_type.h"

#include <gtest/gtest.h>

#include <string>

namespace pagewell {
namespace {

using namespace std::string_literals;

struct ContentTypeCase {
  std::string path;
  std::string bytes;
  const char* type;
};

std::span<const std::uint8_t> as_bytes(const std::string& text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

TEST(ContentTypeFor, names_svg_by_extension_then_sniffs_then_falls_back_to_the_extension) {
  const ContentTypeCase rows[] = {
      // ".svg" wins over whatever the bytes look like.
      {"/favicon.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"/>", "image/svg+xml"},
      {"/logo.svg", "<!doctype html>", "image/svg+xml"},
      // Known formats are typed by their leading bytes, whatever the name says.
      {"/icon.bin", "\x89PNG\r\n\x1A\n\0\0\0\rIHDR"s, "image/png"},
      {"/photo", "\xFF\xD8\xFF\xE0\0\x10JFIF"s, "image/jpeg"},
      {"/a.txt", "GIF89a\x01\0"s, "image/gif"},
      {"/a", "GIF87a"s, "image/gif"},
      {"/a.css", "RIFF\x24\0\0\0WEBPVP8 "s, "image/webp"},
      {"/favicon.ico", "\0\0\1\0\1\0\x10\x10"s, "image/vnd.microsoft.icon"},
      {"/model.js", "\0asm\1\0\0\0"s, "application/wasm"},
      {"/font", "wOFF\0\1\0\0"s, "font/woff"},
      {"/font", "wOF2\0\1\0\0"s, "font/woff2"},
      {"/font", "\0\1\0\0\0\x0F\0\x80"s, "font/ttf"},
      {"/font", "OTTO\0\x0B\0\x80"s, "font/otf"},
      {"/doc", "%PDF-1.7\n"s, "application/pdf"},
      {"/route", "<!DOCTYPE html><html>", "text/html"},
      {"/route.js", "\xEF\xBB\xBF \n<HTML lang=en>"s, "text/html"},
      // RIFF without WEBP (a WAVE file) is not an image.
      {"/sound.json", "RIFF\x24\0\0\0WAVEfmt "s, "application/json"},
      // Text and unknown bytes are typed by extension; any other extension is "text/html".
      {"/web.css", "body{}", "text/css"},
      {"/a.less", "a{}", "text/css"},
      {"/a.sass", "a", "text/css"},
      {"/a.styl", "a", "text/css"},
      {"/a.csv", "a,b", "text/csv"},
      {"/a.html", "<div></div>", "text/html"},
      {"/a.ico", "not an icon", "image/vnd.microsoft.icon"},
      {"/entry.js", "export {}", "text/javascript"},
      {"/entry.mjs", "export {}", "text/javascript"},
      {"/ENTRY.JS", "export {}", "text/javascript"},
      {"/metadata.json", "{}", "application/json"},
      {"/assets/runner.wasm", "", "application/wasm"},
      {"/a.jsonld", "{}", "application/ld+json"},
      {"/clip.mp4",
       "\0\0\0\x18"
       "ftypmp42"s,
       "video/mp4"},
      {"/blob.bin", "\x01\x02"s, "application/octet-stream"},
      {"/a.rtf", "{\\rtf1}", "application/rtf"},
      {"/llms.txt", "plain", "text/plain"},
      {"/manifest.webmanifest", "{\"name\":\"Pagewell\"}", "text/html"},
      {"/privacy.md", "# Privacy", "text/html"},
      {"/noextension", "", "text/html"},
      {"/dir.js/file", "x", "text/html"},
  };
  for (const ContentTypeCase& row : rows) {
    EXPECT_EQ(content_type_for(row.path, as_bytes(row.bytes)), row.type) << row.path;
  }
}

}  // namespace
}  // namespace pagewell
