// One node of a circular doubly linked list: the MIDI file reader keeps the
// events of each track in one ring of these nodes.
//
// Each link holds the node it points to, so a ring lives until 消除 has broken
// the links of its nodes. A node is made with 新建 as a ring of one.
#pragma once

#include <cstdint>
#include <memory>

class 循环链表节点 : public std::enable_shared_from_this<循环链表节点> {
 public:
  uint8_t 类别 = 0;     // event kind: 8 note-off, else 0
  uint8_t 指令 = 0;     // MIDI status
  uint8_t 音高 = 0;     // first data byte
  uint8_t 延长 = 0;     // tie state: 1 first piece, 2 continuation
  uint8_t 力度 = 0;     // second data byte + 100
  int32_t 时间 = 0;     // event time
  uint8_t 标志 = 0;     // 1 for an event read from the file
  uint8_t 组合 = 0;     // grouping mark of the conversion
  uint8_t 后小节线 = 0;  // bar-line mark of the conversion
  std::shared_ptr<循环链表节点> 上节点;  // previous node of the ring
  std::shared_ptr<循环链表节点> 下节点;  // next node of the ring

  // A new node, linked to itself both ways.
  static std::shared_ptr<循环链表节点> 新建();
  ~循环链表节点();

  // Inserts a new node (all values 0) after this one; it is 下节点 afterwards.
  void 插入为下一节点();
  // Unlinks this node from its ring; the node keeps its own two links. The
  // only node of a ring stays, with a message.
  void 删除本节点();
  // Breaks both links of this node.
  void 消除();

 private:
  struct Token {};

 public:
  explicit 循环链表节点(Token) {}
};
