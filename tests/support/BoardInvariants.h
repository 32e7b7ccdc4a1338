#pragma once
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace bm::test {

// What must hold on the live board after every operation: every record sits
// in its own cell, ids are positive and unique, every linked pair names two blocks on the
// board with the smaller id first, occurs once and joins two neighbouring
// cells, and no group holds more than 3 blocks. Also checks the drag state: the pressed view and every view
// of the dragged group are registered views. Empty when all is well.
std::vector<std::string> BoardProblems();

// Links that a new line made (pairs not in `before`) that touch a star or a
// 20, or that do not touch the new bottom row.
std::vector<std::string> NewLinkProblems(const std::vector<std::array<int, 2>>& before);

// Blocks left in the air: a block above the floor whose linked group has no
// block standing on the floor or on a block outside the group.
std::vector<std::string> HangingProblems();

// Whether the line counters of stars and gold must agree with the board: the
// bomb, a relive's clearing and the star sweep take blocks off and leave the
// counters as they were.
enum class Counters { FollowBoard, MayLag };

// What must hold whenever the board has come to rest after a move, besides
// BoardProblems: no block hanging, nothing busy or pending, every block shown by
// one view standing in its cell, and the line counters agreeing with the board.
std::vector<std::string> AtRestProblems(Counters counters = Counters::FollowBoard);

// For EXPECT_TRUE / ASSERT_TRUE: lists the problems and the board picture.
::testing::AssertionResult BoardIsSound();
::testing::AssertionResult NewLinksAreSound(const std::vector<std::array<int, 2>>& before);

}  // namespace bm::test
