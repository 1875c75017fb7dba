#include "model/circular_list.h"

#include <vector>

#include "platform/message_box.h"

std::shared_ptr<循环链表节点> 循环链表节点::新建() {
  auto node = std::make_shared<循环链表节点>(Token{});
  node->上节点 = node;
  node->下节点 = node;
  return node;
}

循环链表节点::~循环链表节点() {
  // Nodes reached only through this one go with it; release them one by one
  // so that a long chain never deepens the stack.
  std::vector<std::shared_ptr<循环链表节点>> pending;
  pending.push_back(std::move(上节点));
  pending.push_back(std::move(下节点));
  while (!pending.empty()) {
    std::shared_ptr<循环链表节点> n = std::move(pending.back());
    pending.pop_back();
    if (n && n.use_count() == 1) {
      pending.push_back(std::move(n->上节点));
      pending.push_back(std::move(n->下节点));
    }
  }
}

void 循环链表节点::插入为下一节点() {
  if (!下节点) return;  // a node whose links were broken belongs to no ring
  auto self = shared_from_this();
  auto n = std::make_shared<循环链表节点>(Token{});
  n->上节点 = self;
  下节点->上节点 = n;
  n->下节点 = 下节点;
  下节点 = n;
}

void 循环链表节点::删除本节点() {
  if (!上节点 || !下节点) return;  // already outside any ring
  if (上节点.get() == this) {
    MsgBox("只剩这一个节点了，只能留下了", kOkOnly);
    return;
  }
  上节点->下节点 = 下节点;
  下节点->上节点 = 上节点;
}

void 循环链表节点::消除() {
  上节点.reset();
  下节点.reset();
}
