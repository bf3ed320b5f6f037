// parseDump: prints for each Go file named on the command line (or on
// standard input, one per line) what tools/goparsedump prints for it, from
// our own parser (`-allerrors` as goparsedump's); `-tokens` prints
// gotokencount's lines instead, `-nodes` and `-nodelist` goparsedump's
// node hashes and node lists; `-release N` parses with the grammar of
// Go 1.N's go/parser (default: the newest). For looking at one
// disagreement of the differential test by hand:
//
//   diff <(goparsedump f.go) <(parseDump f.go)

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <string_view>
#include <vector>

#include "tests/gofront/diff/structDump.h"

int main(int argc, char** argv) {
  bool tokens = false;
  bool all_errors = false;
  bool nodes = false, node_list = false;
  int release = mw::gofront::kNewestGoRelease;
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    std::string_view arg = argv[i];
    if (arg == "-release" && i + 1 < argc) {
      release = std::atoi(argv[++i]);
    } else if (arg == "-tokens") {
      tokens = true;
    } else if (arg == "-nodes") {
      nodes = true;
    } else if (arg == "-nodelist") {
      node_list = true;
    } else if (arg == "-allerrors") {
      all_errors = true;
    } else {
      files.emplace_back(arg);
    }
  }
  if (files.empty()) {
    std::string line;
    while (std::getline(std::cin, line)) {
      if (!line.empty()) files.push_back(line);
    }
  }
  for (const std::string& f : files) {
    std::string out;
    if (tokens) {
      out = mw::gofront::diff::CountTokens(f);
    } else if (nodes || node_list) {
      out = mw::gofront::diff::DumpNodes(f, all_errors, node_list, release);
    } else {
      out = mw::gofront::diff::DumpStructs(f, all_errors, false, release);
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
  }
  return 0;
}
