/*
 * Sets the target window and posts to it under their shared lock.
 */
#include "win/ReplyTarget.h"

void CReplyTarget::Set(HWND window) {
  std::lock_guard<std::mutex> hold(m_shared->lock);
  m_shared->window = window;
}

bool CReplyTarget::Poster::Post(UINT message, WPARAM wParam, LPARAM lParam) const {
  std::lock_guard<std::mutex> hold(m_shared->lock);
  // The null check matters: PostMessageW with a null window would post to the calling thread's own
  // queue.
  return m_shared->window && PostMessageW(m_shared->window, message, wParam, lParam);
}
