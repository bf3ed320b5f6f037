// File sets and line tables; see position.h.

#include "gofront/position.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace mw::gofront {

std::string PositionText(const Position& p) {
  if (!p.IsValid()) return p.filename.empty() ? "-" : std::string(p.filename);
  // Built with append(ptr, len) only: GCC 12 warns (-Wrestrict) about the
  // string(const char*) forms here at -O2, wrongly.
  char num[16];
  std::string s;
  s.reserve(p.filename.size() + 24);
  s.append(p.filename.data(), p.filename.size());
  if (!s.empty()) s.push_back(':');
  char* end = std::to_chars(num, num + sizeof num, p.line).ptr;
  s.append(num, static_cast<size_t>(end - num));
  if (p.column != 0) {
    s.push_back(':');
    end = std::to_chars(num, num + sizeof num, p.column).ptr;
    s.append(num, static_cast<size_t>(end - num));
  }
  return s;
}

void File::AddLine(uint32_t offset) {
  // Like go/token, silently ignore offsets that do not increase or lie at or
  // past the end: the table stays sorted whatever the caller does.
  if ((lines_.empty() || lines_.back() < offset) && offset < size_) {
    lines_.push_back(offset);
  }
}

void File::AddLineColumnInfo(uint32_t offset, std::string filename,
                             uint32_t line, uint32_t column) {
  if (!(line_infos_.empty() || line_infos_.back().offset < offset) ||
      offset >= size_) {
    return;
  }
  // Directives in one file usually repeat one name: keep one copy.
  if (line_names_.empty() || line_names_.back() != filename) {
    line_names_.push_back(std::move(filename));
  }
  line_infos_.push_back(LineInfo{offset, line_names_.back(), line, column});
}

namespace {

// Index of the last line start <= offset (lines_ starts with 0, so >= 0).
size_t lineIndex(const std::vector<uint32_t>& lines, uint32_t offset) {
  auto it = std::upper_bound(lines.begin(), lines.end(), offset);
  return static_cast<size_t>(it - lines.begin()) - 1;
}

}  // namespace

uint32_t File::LineAt(uint32_t offset) const {
  size_t n = lines_.size();
  // Most look-ups are for the last line or two.
  for (size_t i = n; i > 0 && i + 4 > n; --i) {
    if (lines_[i - 1] <= offset) return static_cast<uint32_t>(i);
  }
  return static_cast<uint32_t>(lineIndex(lines_, offset) + 1);
}

Position File::PositionFor(Pos p, bool adjusted) const {
  Position pos;
  if (p == kNoPos) return pos;
  // Out-of-range positions are clamped to the file, as go/token does.
  uint32_t offset = p < base_ ? 0 : std::min(p - base_, size_);
  pos.offset = offset;
  pos.filename = name_;
  size_t i = lineIndex(lines_, offset);
  pos.line = static_cast<uint32_t>(i + 1);
  pos.column = offset - lines_[i] + 1;
  if (adjusted && !line_infos_.empty()) {
    auto it = std::upper_bound(
        line_infos_.begin(), line_infos_.end(), offset,
        [](uint32_t off, const LineInfo& info) { return off < info.offset; });
    if (it != line_infos_.begin()) {
      const LineInfo& alt = *(it - 1);
      pos.filename = alt.filename;
      // The directive's own line: distances from it shift the line number.
      size_t j = lineIndex(lines_, alt.offset);
      int64_t d = static_cast<int64_t>(i) - static_cast<int64_t>(j);
      pos.line = static_cast<uint32_t>(static_cast<int64_t>(alt.line) + d);
      if (alt.column == 0) {
        // An unknown column stays unknown until the next directive.
        pos.column = 0;
      } else if (d == 0) {
        pos.column = alt.column + (offset - alt.offset);
      }
    }
  }
  return pos;
}

File* FileSet::AddFile(std::string_view filename, uint32_t size,
                       uint32_t lines) {
  std::string name(filename);
  MutexLock lock(mu_);
  // The file takes [base, base+size]; the next one starts after its EOF
  // position. Refuse what would wrap around.
  uint64_t next = static_cast<uint64_t>(next_base_) + size + 1;
  if (next > std::numeric_limits<Pos>::max()) return nullptr;
  files_.push_back(
      std::make_unique<File>(std::move(name), next_base_, size, lines));
  next_base_ = static_cast<Pos>(next);
  return files_.back().get();
}

const File* FileSet::FileOf(Pos p) const {
  if (p == kNoPos) return nullptr;
  const File* last = last_.load(std::memory_order_acquire);
  if (last != nullptr && p >= last->base() && p <= last->base() + last->size())
    return last;
  MutexLock lock(mu_);
  auto it = std::upper_bound(
      files_.begin(), files_.end(), p,
      [](Pos q, const std::unique_ptr<File>& f) { return q < f->base(); });
  if (it == files_.begin()) return nullptr;
  const File* f = (it - 1)->get();
  if (p > f->base() + f->size()) return nullptr;
  last_.store(f, std::memory_order_release);
  return f;
}

Position FileSet::PositionFor(Pos p, bool adjusted) const {
  const File* f = FileOf(p);
  if (f == nullptr) return Position();
  return f->PositionFor(p, adjusted);
}

std::string FileSet::PositionTextOf(Pos p) const {
  return PositionText(PositionFor(p, true));
}

}  // namespace mw::gofront
