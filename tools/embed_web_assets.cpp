// Build step: compresses every file of a web build folder with brotli and writes the blob, the
// assembler file that pulls it in with .incbin, and the C++ table of paths, offsets and script
// hashes. Streams are cached by content hash, so a rebuild only compresses files that changed.

#include <brotli/encode.h>
#include <sodium.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

// parse_options fills the first three fields by position, so their order must match the command
// line.
struct Options {
  fs::path dist;
  fs::path out_dir;
  std::string name;
  int quality = BROTLI_MAX_QUALITY;
};

// list_entries sets path and source; compress_all fills in the rest. The raw content is kept
// beside the stream because table_source hashes it.
struct Entry {
  std::string path;  // "/" and the path inside the dist folder
  fs::path source;
  std::string content;
  std::string compressed;
};

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool write_file(const fs::path& path, const std::string& data) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(data.data(), static_cast<std::streamsize>(data.size()));
  return static_cast<bool>(out);
}

// Returns the 32 raw digest bytes, not text; to_hex turns them into cache file names and to_base64
// into script hashes.
std::string sha256(const std::string& data) {
  std::string digest(crypto_hash_sha256_BYTES, '\0');
  crypto_hash_sha256(reinterpret_cast<unsigned char*>(digest.data()),
                     reinterpret_cast<const unsigned char*>(data.data()), data.size());
  return digest;
}

std::string to_hex(const std::string& bytes) {
  // sodium_bin2hex also writes a closing NUL, hence the extra byte and the pop_back: 32 bytes need
  // 65 here and give 64 digits.
  std::string hex(bytes.size() * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                 bytes.size());
  hex.pop_back();
  return hex;
}

std::string to_base64(const std::string& bytes) {
  // The length macro counts the closing NUL, which pop_back removes: 32 bytes take 45 and give 44
  // characters. The original variant is standard base64 with padding, the form used in content
  // security policy hashes.
  std::string text(sodium_base64_ENCODED_LEN(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
  sodium_bin2base64(text.data(), text.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                    bytes.size(), sodium_base64_VARIANT_ORIGINAL);
  text.pop_back();
  return text;
}

std::optional<std::string> brotli_compress(const std::string& data, int quality) {
  std::string out(BrotliEncoderMaxCompressedSize(data.size()), '\0');
  if (out.empty()) {
    out.resize(16);
  }
  // Goes in as the room available and comes back as the length of the stream, to which the buffer
  // is then cut.
  std::size_t size = out.size();
  if (!BrotliEncoderCompress(quality, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, data.size(),
                             reinterpret_cast<const std::uint8_t*>(data.data()), &size,
                             reinterpret_cast<std::uint8_t*>(out.data()))) {
    return std::nullopt;
  }
  out.resize(size);
  return out;
}

// Octal escapes, unlike hex ones, cannot swallow the characters that follow them.
std::string cpp_string_literal(const std::string& text) {
  std::string out = "\"";
  for (unsigned char c : text) {
    // The question mark is escaped too, so that no trigraph can form in the generated source.
    if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\' && c != '?') {
      out.push_back(static_cast<char>(c));
    } else {
      // Room for the backslash, three digits and the NUL; the largest byte, 255, becomes \377.
      char escape[5];
      std::snprintf(escape, sizeof escape, "\\%03o", c);
      out.append(escape);
    }
  }
  return out + "\"";
}

// Decides which entries get a script hash in table_source; the match is case-sensitive.
bool is_script(const fs::path& path) {
  return path.extension() == ".js" || path.extension() == ".mjs";
}

// Collects the regular files below dist without reading them. If dist is not a directory the list
// is empty, and the tool goes on to generate an empty asset set.
std::vector<Entry> list_entries(const fs::path& dist) {
  std::vector<Entry> entries;
  if (!fs::is_directory(dist)) {
    return entries;
  }
  for (const auto& item : fs::recursive_directory_iterator(dist)) {
    if (item.is_regular_file()) {
      // With dist "web", the file web/js/app.js gets the path "/js/app.js"; the generic form uses
      // forward slashes.
      entries.push_back(
          {"/" + item.path().lexically_relative(dist).generic_string(), item.path(), {}, {}});
    }
  }
  // Directory iteration has no fixed order. Sorting makes the blob and the table come out the same
  // for the same files.
  std::sort(entries.begin(), entries.end(),
            [](const Entry& a, const Entry& b) { return a.path < b.path; });
  return entries;
}

// The top levels cost minutes on the multi-megabyte runtime files (wasm) and win them only a few
// per cent; level 9 compresses them in seconds.
constexpr std::size_t kLargeFileBytes = 1 << 20;
constexpr int kLargeFileQuality = 9;

int quality_for(std::size_t size, int quality) {
  // A file of exactly 1048576 bytes still gets the requested quality; one byte more caps it at 9.
  // Because of the min, a requested 5 stays 5.
  return size > kLargeFileBytes ? std::min(quality, kLargeFileQuality) : quality;
}

// Reads and compresses the entries on several threads, taking streams from cache_dir where it can.
// Returns false if a stream could not be made or stored.
bool compress_all(std::vector<Entry>& entries, const fs::path& cache_dir, int quality) {
  fs::create_directories(cache_dir);
  std::atomic<std::size_t> next{0};
  std::atomic<bool> failed{false};
  auto worker = [&] {
    // The atomic increment hands each index to one thread only, so the entries can be filled in
    // without a lock. The vector must not grow or shrink meanwhile.
    for (std::size_t i = next++; i < entries.size(); i = next++) {
      Entry& entry = entries[i];
      entry.content = read_file(entry.source);
      int level = quality_for(entry.content.size(), quality);
      // The level is part of the name, so a changed quality does not pick up streams made with the
      // old one.
      fs::path cached =
          cache_dir / (to_hex(sha256(entry.content)) + ".q" + std::to_string(level) + ".br");
      if (fs::exists(cached)) {
        entry.compressed = read_file(cached);
        continue;
      }
      auto compressed = brotli_compress(entry.content, level);
      if (!compressed || !write_file(cached, *compressed)) {
        std::cerr << "cannot compress " << entry.source << "\n";
        failed = true;
        // Ends this worker only. The others carry on, and the failure is reported once they have
        // been joined.
        return;
      }
      entry.compressed = std::move(*compressed);
    }
  };
  // hardware_concurrency may return 0 when the count is unknown; without the max no worker would
  // run and the entries would stay empty.
  unsigned workers = std::max(1u, std::thread::hardware_concurrency());
  std::vector<std::thread> threads;
  for (unsigned i = 0; i < workers; ++i) {
    threads.emplace_back(worker);
  }
  for (auto& thread : threads) {
    // Every thread must be joined before the entries are used, and destroying one that is still
    // joinable would end the program.
    thread.join();
  }
  return !failed;
}

// Builds the ELF assembler file that places the blob in read-only data under the given symbol. The
// blob's path is made absolute so that .incbin finds it whatever folder the assembler runs in. The
// last section marks the object as not needing an executable stack.
std::string assembler_source(const std::string& symbol, const fs::path& blob) {
  std::ostringstream out;
  out << "# Generated by pagewell-embed-web-assets.\n"
      << "  .section .rodata." << symbol << ",\"a\",@progbits\n"
      << "  .balign 16\n"
      << "  .global " << symbol << "\n"
      << "  .type " << symbol << ", @object\n"
      << symbol << ":\n"
      << "  .incbin " << cpp_string_literal(fs::absolute(blob).string()) << "\n"
      << "  .size " << symbol << ", . - " << symbol << "\n"
      << "  .section .note.GNU-stack,\"\",@progbits\n";
  return out.str();
}

// Builds the C++ file that defines embedded_web_assets(). Each asset is a pointer into the blob
// and a compressed length, so nothing is copied.
std::string table_source(const std::string& symbol, const std::vector<Entry>& entries) {
  std::ostringstream out;
  out << "// Generated by pagewell-embed-web-assets.\n"
      << "#include <cstdint>\n#include <span>\n#include <string_view>\n\n"
      << "#include \"core/embedded_web_assets.h\"\n\n"
      << "extern \"C\" const std::uint8_t " << symbol << "[];\n\n"
      << "namespace pagewell {\nnamespace {\n\n";
  std::vector<std::string> hashes;
  // C++ has no arrays of length zero, so an empty list gets no array and the function returns {}
  // in its place. The hashes are handled the same way.
  if (!entries.empty()) {
    out << "const EmbeddedAsset kAssets[] = {\n";
    std::size_t offset = 0;
    for (const Entry& entry : entries) {
      out << "    {" << cpp_string_literal(entry.path) << ", {" << symbol << " + " << offset << ", "
          << entry.compressed.size() << "}},\n";
      // Offsets are running sums: streams of 100 and 40 bytes start at 0 and 100. This holds only
      // while main joins the streams in the same order with nothing between them.
      offset += entry.compressed.size();
      if (is_script(entry.source)) {
        // Hashes the uncompressed content, since a browser compares the hash with the script text
        // after decoding.
        hashes.push_back("'sha256-" + to_base64(sha256(entry.content)) + "'");
      }
    }
    out << "};\n\n";
  }
  if (!hashes.empty()) {
    out << "constexpr std::string_view kScriptHashes[] = {\n";
    for (const std::string& hash : hashes) {
      out << "    " << cpp_string_literal(hash) << ",\n";
    }
    out << "};\n\n";
  }
  out << "}  // namespace\n\n"
      << "EmbeddedAssetSet embedded_web_assets() {\n"
      << "  return {" << (entries.empty() ? "{}" : "kAssets") << ", "
      << (hashes.empty() ? "{}" : "kScriptHashes") << "};\n}\n\n"
      << "}  // namespace pagewell\n";
  return out.str();
}

std::optional<Options> parse_options(int argc, char** argv) {
  // argc counts the program name, so these are three arguments, or four with the quality.
  if (argc != 4 && argc != 5) {
    return std::nullopt;
  }
  Options options{argv[1], argv[2], argv[3]};
  if (argc == 5) {
    options.quality = std::stoi(argv[4]);
  }
  return options;
}

}  // namespace

int main(int argc, char** argv) {
  auto options = parse_options(argc, argv);
  if (!options) {
    std::cerr << "usage: pagewell-embed-web-assets <web-dist> <out-dir> <name> [quality]\n";
    return 2;
  }
  // Runs before the worker threads start hashing. A result of 1 means the library was already
  // initialised, so only negative values are failures.
  if (sodium_init() < 0) {
    std::cerr << "libsodium failed to initialise\n";
    return 1;
  }
  std::vector<Entry> entries = list_entries(options->dist);
  fs::create_directories(options->out_dir);
  if (!compress_all(entries, options->out_dir / (options->name + ".cache"), options->quality)) {
    return 1;
  }
  // Same order as in table_source, whose offsets depend on it.
  std::string blob;
  for (const Entry& entry : entries) {
    blob += entry.compressed;
  }
  // Both generated files must use this same symbol for the link to work. The name argument becomes
  // part of it, so it has to be valid inside an identifier.
  std::string symbol = "pagewell_" + options->name + "_blob";
  fs::path blob_path = options->out_dir / (options->name + ".bin");
  // The chain stops at the first failed write, so the table is written only after the blob and the
  // assembler file.
  bool written =
      write_file(blob_path, blob) &&
      write_file(options->out_dir / (options->name + ".S"), assembler_source(symbol, blob_path)) &&
      write_file(options->out_dir / (options->name + ".cpp"), table_source(symbol, entries));
  if (!written) {
    std::cerr << "cannot write the embedded set to " << options->out_dir << "\n";
    return 1;
  }
  return 0;
}
