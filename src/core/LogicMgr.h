#pragma once
#include <array>
#include <functional>
#include <map>
#include <vector>

#include "core/GameEnums.h"
#include "core/_block.h"
#include "data/ItemType.h"
#include "engine/core/Math.h"
#include "frame/Singleton.h"

namespace bm {

class Block;

// The board rules. Works on GameData::roundData; moves the Block views of
// blockObjDic while a block is dragged. The rules that only read the round
// record are core/BoardRules.h; the methods below live in one LogicMgr*.cpp
// per section (views and queries in LogicMgr.cpp).
class LogicMgr : public Singleton<LogicMgr> {
 public:
  // Cell centres in the board node's local space, [row][column].
  std::vector<std::vector<engine::Vec3>> blockPos;

  // The drag in progress: the view of the pressed block (null while nothing
  // is pressed), the views of its linked group with the pressed one first,
  // their ids in the same order, and each view's offset from the pressed view
  // at drag start. Views that merge away during the drag leave the group.
  Block* pointBlock = nullptr;
  std::vector<Block*> bindData;
  std::vector<int> bindIdList;
  std::map<int, engine::Vec3> offsetPos;

  // The view of every block id on the board.
  std::map<int, Block*> blockObjDic;

  // Settling: pending falls [id, target row] (a negative id falls onto an
  // equal number), pending merges [moving id, target id], the records of the
  // blocks in a pending merge (the moving one as a copy), cells already
  // scheduled in the current scan, and the blocks busy in a fall or a merge.
  std::vector<std::array<int, 2>> waitToFall;
  std::vector<std::array<int, 2>> waitToMerge;
  std::map<int, BlockRef> waitToMergeRecord;
  std::vector<int> checkedPos;
  std::vector<int> operatingId;
  // Column of the last merge of the move and how many merges in a row it saw.
  int comboColunm = -1;
  int comboNum = 0;

  // Lines to come before a star may ride on one, and the stars on the board
  // (never more than two are attached).
  int nextStarLine = 0;
  int curStarCount = 0;
  // Lines to come before a gold block may ride on one, and the gold blocks on the board.
  int nextGoldLine = 0;
  int curGoldCount = 0;
  // Further 20s of the round still to be taken off the board.
  int item20_num = 0;
  // A pop-up is due or showing; the game screen holds its prop tutorial back.
  bool isPopWindow = false;

  // --- Round set-up ---

  // Builds blockPos from the board geometry of GameConfig.
  void InitBlockPos();
  // A fresh round record for GameData::selectModel.
  void InitRoundData();
  // The first fill of a fresh board for the chosen mode: the tutorial board,
  // or the mode's first lines (links, no attachments) with their gold blocks.
  void InitBlockByModel();
  // The fixed tutorial board.
  void InitForGuide();
  // Marks goldCount distinct blocks of rows 0..lineCount-1 as gold and returns
  // how many it marked; never more than there are blocks to mark.
  int PlaceInitGold(int lineCount, int goldCount);
  // Seconds between lines at the current phase.
  int GetRoundTime() const;

  // --- Lines ---

  // Pushes the board up one row and fills row 0 with new blocks; with
  // autoAttach also star, gift and gold; always links; then saves the round.
  void ProduceNewLine(bool autoAttach);
  // Attachments to the new row 0.
  void AttachStar();
  void AttachGift();
  void AttachGold();
  void AttachLink();
  // Links the blocks of the two cells (smaller id first) unless already linked.
  void SetBlockBind(int r1, int c1, int r2, int c2);
  // The ids of block id's linked group, the block itself first.
  std::vector<int> GetLinkBlockList(int id) const;
  // Size of that group; 1 for an unlinked block.
  int GetLinkBlockNum(int id) const;
  // Whether id2 is in id1's group (also when they are the same block).
  bool CheckIsBind(int id1, int id2) const;
  // Called with every number a merge makes: milestones, 20s, the phase. The
  // round is saved when the move ends, not here.
  void UpdateMaxNum(int num);
  // Whether the player has unlocked the Time, Cut or Boom prop.
  bool IsPropUnlock(ItemType type) const;

  // --- Dragging ---

  // Starts a drag on the pressed view.
  void BeginDragInit(Block* pointer);
  // Collects block id's group into bindData, bindIdList and offsetPos.
  void UpdateBindData(int id);
  // The views of block id's group in GetLinkBlockList order; ids without a view are left out.
  std::vector<Block*> GetBindDataByID(int id) const;
  // Draws the dragged group above every other block.
  void SetBlockLayerFirst();
  // Puts the other group views at their offsets from the pressed view.
  void UpdateBindPos();
  // Whether the whole group may take one step (offset_r, offset_c).
  bool CheckCanMoveTo(int offset_r, int offset_c) const;
  // Moves the group up to |offset| cells along (r_step, c_step), one step at a
  // time while the rule allows; a merge ends the steps.
  void MoveOffset(int offset, int r_step, int c_step);
  // Orders bindData (or the given list) so that the block leading in the
  // direction of travel comes first.
  void SortBindData(Direction dir);
  void SortBindData(Direction dir, std::vector<Block*>& bindDataList);
  // Drops the views that have gone from bindData.
  void RemoveEmptyBindData();
  // Moves block id1 into the empty cell (r, c).
  void DoExchange(int id1, int r, int c);
  // Removes every link of block id; ends the drag when the pressed block loses a link.
  void BreakLink(int id);
  // The finger is lifted: ends the drag and lets the board settle.
  void DropInit();

  // --- Settling ---

  // One scan of the board: starts DoOperate when something is to fall or
  // merge, else ends the move once nothing is pressed, busy or still waiting
  // out a merge.
  void CheckOperate();
  // What the block at position code pos (r x 10 + c) and its group would do:
  // falls [id, target row] (negative id: falls onto an equal number) and
  // merges [moving id, target id]; marks the group's cells checked, and a
  // member falling onto an equal number leaves the grid and its links, its
  // record kept in waitToMergeRecord (bm::CheckDownBlock decides).
  void CheckDownBlock(int pos, std::vector<std::array<int, 2>>& fallList,
                      std::vector<std::array<int, 2>>& mergeList);
  // Rows block id can drop by itself; INT_MAX when it rests on its own group
  // (bm::GetDownOffset on the round).
  int GetDownOffset(int id) const;
  // One pass of settling: the pending falls, then the pending merges.
  void DoOperate();
  // Starts the pending falls whose blocks are not busy; finish runs when the
  // last of them has landed.
  void DoFall(const std::function<void()>& finish);
  // Carries out the pending merges whose blocks are not busy; finish runs 0.2 s later.
  void DoMerge(const std::function<void()>& finish);
  // Closes a settled move.
  void OperateEnd();
  // Scores a merge of two num blocks whose result is at (r, c); counts the combo.
  void GetScore(int num, int r, int c);
  // Gold and gift effects of self merging into target; pos is the target view's world position.
  void MergeGold(const BlockRef& self, const BlockRef& target, const engine::Vec3& pos);
  void MergeGift(const BlockRef& self, const BlockRef& target, const engine::Vec3& pos);

  // --- Round flow ---

  // Stores today's day stamp as the day of the last entry into the game.
  void Login();
  // Checks GameData's user id and token with the publisher's server; `call` runs
  // only when the server accepts them (offline: at once), `refused` otherwise.
  void TavroLoginToServer(std::function<void()> call, std::function<void()> refused = nullptr);
  // Whether an unfinished round exists.
  bool CheckHasHistoryData() const;
  // Sets the engine up for the round about to be shown: false after making a
  // new round, true when the saved one is resumed.
  bool InitGameData();
  void SetGameState(GameState state);
  void SetOperateState(OperateState state);
  // Pause and resume leave a round that has not started waiting. A prop or skill
  // paused on its way gives its state back at the resume.
  void PauseGame();
  void ResumeGame();
  // A prop or skill has run its course: the round runs again, unless a window has
  // paused it meanwhile; then it stays paused and runs at the resume.
  void EndUsingProp();
  // Nothing pressed, nothing busy, the board idle: a new line may rise.
  bool CheckCanProceed() const;
  // The top row holds a block (or there is no board): the next line cannot rise.
  bool CheckIsGameOver() const;
  // Whether two equal numbers could still meet: some number (a star counting
  // as a 20) stands more than three times, or twice or three times without all
  // being linked to the first. When false the next line must come now
  // (bm::AnyMergePossible on the round; false without one).
  bool AnyMergePossible() const;
  // The player gave up: the screen plays the end of the round.
  void GameOver();
  // Destroys every block view.
  void GameDestory();
  // Takes the first 20 in scan order off the grid; id -1, no view and pos -1
  // when the board holds none.
  void GetBlock20(int& id, Block*& block20, int& pos);
  // Finishes taking a 20 off: its view goes, and the board settles 0.25 s later.
  void RecycleBlock20(Block* block20, int id, int pos);
  // Seconds until video gold may be watched again; 0 or less when it may.
  int GetVideoLeftTime();
  // Counts a video gold and starts its 300 s cooldown.
  void DoneWatchVideo();
  // The scissors tutorial is still to be shown and the board has a link.
  bool IsTriggerCutGuide() const;

  // --- Skills ---

  // The skill being aimed; saved with the round. Nothing without a round.
  void SetSkillType(SkillType type);
  // A window of lineNum rows centred on row r (r - lineNum / 2 upwards),
  // shifted, not cut, to lie on the board; bottom row first. The bomb asks
  // for 3 rows, a relive for 3 or 5 (bm::GetSkillRows on GameConfig::row).
  std::vector<int> GetSkillRows(int r, int lineNum) const;
  // A block was touched while a skill is aimed: returns the bomb or star
  // that is cast now and stops aiming it (usingSkill back to Null); the star
  // spends one of starCount and saves the round. Returns Null and logs why
  // when the round is not UsingProp, neither is aimed or no star is left, so
  // a second touch never casts twice.
  SkillType TakeSkillCast();
  // Clears every block of the listed rows (0 = bottom): their views shake
  // for 1 s, then each block goes with a DoMerge event at its cell (its
  // third member true: a blast, not a merge), then
  // HideBoomSkillMask, and 1 s later CheckUpdatedPointAfterSkill. Scores
  // nothing; curStarCount and curGoldCount stay. No drag starts meanwhile.
  // Rows off the board are skipped; refused while a clearing runs.
  void DoBoomSkill(const std::vector<int>& rows);
  // Seconds the noted blocks shake before a row clearing takes them.
  static constexpr float kBoomShakeTime = 1.0f;
  // Whether a DoBoomSkill clearing has yet to end.
  bool IsClearingRows() const;
  // Ends a skill, usingSkill back to Null: a relive's round (Relive) waits
  // for the next drag (WaitToStart, ReliveFinish, the cleared board saved
  // but not settled); any other round runs again and the board settles
  // (Running, DoMerge, CheckOperate).
  void CheckUpdatedPointAfterSkill();
  // A block hit by the star sweep leaves the board (links, record, view);
  // returns the points it scores, 0 when it had already gone. The sweep ends
  // with CheckUpdatedPointAfterSkill.
  int DestoryBlockByStar(int id);

  // --- Block views ---

  // Registers the view of block id.
  void CreateBlockObj(int id, Block* block);
  // Takes block id off the board: its links, its cell, its view.
  void DeleteBlockObj(int id);
  // Destroys the view of a block that merged away and forgets its pending record.
  void DeleteMergedBlockObj(int id);
  // Forgets every reference to a view that is going away (the view calls it).
  void ForgetBlockView(const Block* block);
  // The view of block id, or null.
  Block* GetBlockObj(int id) const;

  // --- Queries ---

  // Cell centre of the block with this id; (0, 0, 0) and an error when it is
  // not on the board.
  engine::Vec3 GetBlockPosByID(int id) const;
  // [min row, max row, min column, max column] offsets of the dragged group
  // from the pressed block; zeros when nothing is pressed.
  std::array<int, 4> GetBlockBroder() const;
  // Drops the round record and the saved round.
  void DestoryRoundData();
  // Restarts block ids from 0 and deletes the saved round.
  void ResetBlockID();

 private:
  // Merge passes still waiting out their 0.2 s (timer ids). A move ends only
  // from the last of them, so it ends once, however many passes overlapped.
  std::vector<int> settleTimers;
  // The timer of the running row clearing's next step; 0 when none runs.
  int boomTimer = 0;
  // The state a resume gives back: a prop or skill interrupted by the pause goes on.
  GameState pausedFrom_ = GameState::Running;

  // The shaking is over: the noted blocks of a row clearing leave the board.
  void ClearNotedBlocks(const std::vector<int>& ids);

  // Whether a merge pass has yet to run its finish; forgets passes whose
  // timer was cleared with the whole timer list.
  bool SettlePending();
  // Centre of cell (r, c) in board coordinates; (0, 0, 0) outside the board.
  engine::Vec3 CellPos(int r, int c) const;
  // World position of block id's view, or its cell centre when it has none.
  engine::Vec3 ViewPos(int id, int r, int c) const;
  // Opens the milestone window for 10, 15 or 20.
  void ShowMarker(int num);
  // The blocks of the top row are about to be pushed off the board.
  void DropTopRow();
};

}  // namespace bm
