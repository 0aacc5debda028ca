#pragma once
// A list made of a large read in parts (Database::read_parts): each reading thread fills its
// part's block with what it copies out of the rows, a worker makes the list's columns of each full
// block and sorts them by the list's first column, and the blocks come back in part, then block
// order: the read's order, for WorkTable::append_text_runs to keep among equal texts. Each block
// is made compact on its worker, so that the whole list never waits in value objects.
#include <functional>
#include <utility>
#include <vector>

#include "core/offered_task.h"
#include "core/worktable.h"
#include "db/database.h"

namespace orx {

template <class Block>
class ListBlocks {
 public:
  using Make = std::function<WorkTable::Columns(const Block&)>;
  ListBlocks(size_t rows_per_block, Make make)
      : rows_(rows_per_block), make_(std::move(make)), parts_(Database::kMostReadParts) {}

  // The block a part is filling, on that part's thread only.
  Block& filling(int part) { return parts_[size_t(part)].block; }
  // After each row of a part: a full block goes to a worker.
  void row_done(int part) {
    Part& p = parts_[size_t(part)];
    if (p.block.size() >= rows_) hand_over(p);
  }
  // Every block's columns, each block sorted by the first column.
  std::vector<WorkTable::Block> made() {
    std::vector<WorkTable::Block> out;
    for (Part& p : parts_) {
      if (p.block.size() > 0) hand_over(p);
      for (OfferedTask<WorkTable::Block>& block : p.blocks) out.push_back(block.take());
    }
    return out;
  }

 private:
  struct Part {
    Block block;
    std::vector<OfferedTask<WorkTable::Block>> blocks;
  };
  void hand_over(Part& p) {
    p.blocks.emplace_back([make = make_, block = std::move(p.block)] {
      WorkTable::Columns columns = make(block);
      WorkTable::sort_run(columns, 0);
      return WorkTable::compacted(std::move(columns));
    });
    p.block = Block();
  }

  size_t rows_;
  Make make_;
  std::vector<Part> parts_;
};

}  // namespace orx
