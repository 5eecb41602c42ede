// Work in three parts on several threads, delivered in order: a producer on
// a thread of its own hands out items one after another, workers (each on a
// thread of its own) work on them, as many at a time as there are workers,
// and the calling thread takes the worked items in the order they were
// handed out. At most `most_held` items are held between the producer and
// the taking, so a fast producer waits for the others.
//
// A message ends the run as it would end a loop over the items on one
// thread: the producer's comes after the items it handed out; a worker's
// takes its item's place; the taker's comes where it stands. The first in
// the items' order is the run's message, and once it is known the other
// threads stop at their next item. With no workers everything runs on the
// calling thread, item after item.
#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <utility>
#include <vector>

namespace reelmake {

template <typename Item>
struct PipelineParts {
  // Hands out the items through give, which returns false when the run is
  // ending (give no more, return); "" or a message.
  std::function<std::string(const std::function<bool(Item&&)>& give)> produce;
  // Works on one item on worker `worker` (0 to workers - 1, so each worker
  // may keep its own tools); "" or a message.
  std::function<std::string(Item& item, int worker)> work;
  // Takes a worked item, on the calling thread; "" or a message.
  std::function<std::string(Item& item)> take;
  // Optional: called on the calling thread, while a worker works on it, for
  // the first item in order once its work has begun, to take what the item
  // gives as it comes (the item guards that itself); "" or a message. take
  // is still called once the work is done.
  std::function<std::string(Item& item)> follow;
  // Optional: asked after each take and follow; true when the taking has all
  // it needs, which ends the run without a message.
  std::function<bool()> done;
};

template <typename Item>
std::string RunOrderedPipeline(const PipelineParts<Item>& parts, int workers, size_t most_held) {
  if (workers <= 0) {
    std::string message;
    bool done = false;
    const std::string produced = parts.produce([&](Item&& given) {
      if (!message.empty() || done) return false;
      Item item = std::move(given);
      message = parts.work(item, 0);
      if (message.empty()) message = parts.take(item);
      done = message.empty() && parts.done && parts.done();
      return message.empty() && !done;
    });
    if (done) return {};
    return message.empty() ? produced : message;
  }
  if (most_held < 1) most_held = 1;

  struct Held {
    Item item;
    bool done = false;
    std::string message;
    bool followed = false;
  };
  std::mutex lock;
  std::condition_variable changed;
  // The items handed out and not yet taken, in order (a deque keeps the
  // items' places while others are added and removed at its ends).
  std::deque<Held> held;
  size_t next_to_work = 0;  // in held: the first item no worker has begun
  bool produced = false, ending = false;
  std::string produce_message;

  auto produce = [&] {
    std::string message = parts.produce([&](Item&& item) {
      std::unique_lock<std::mutex> guard(lock);
      changed.wait(guard, [&] { return ending || held.size() < most_held; });
      if (ending) return false;
      held.push_back(Held{std::move(item), false, {}, false});
      changed.notify_all();
      return true;
    });
    std::lock_guard<std::mutex> guard(lock);
    produce_message = std::move(message);
    produced = true;
    changed.notify_all();
  };
  auto work = [&](int worker) {
    std::unique_lock<std::mutex> guard(lock);
    for (;;) {
      changed.wait(guard, [&] { return ending || next_to_work < held.size() || produced; });
      if (ending || next_to_work >= held.size()) return;
      Held& mine = held[next_to_work++];
      guard.unlock();
      std::string message = parts.work(mine.item, worker);
      guard.lock();
      mine.message = std::move(message);
      mine.done = true;
      changed.notify_all();
    }
  };

  std::vector<std::thread> threads;
  std::string result;
  try {
    threads.emplace_back(produce);
    for (int worker = 0; worker < workers; ++worker) threads.emplace_back(work, worker);
  } catch (const std::system_error& error) {
    result = std::string("cannot start a thread (") + error.what() + ")";
  }
  if (result.empty() && threads.size() == static_cast<size_t>(workers) + 1) {
    std::unique_lock<std::mutex> guard(lock);
    for (;;) {
      // The first item's work has begun when a worker has taken an item.
      auto to_follow = [&] { return parts.follow && !held.front().done && !held.front().followed && next_to_work > 0; };
      changed.wait(guard, [&] {
        return (!held.empty() && (held.front().done || to_follow())) || (produced && held.empty());
      });
      if (held.empty()) {
        result = produce_message;
        break;
      }
      std::string message;
      if (!held.front().done) {
        Held& front = held.front();  // stays in place: items are only added behind it meanwhile
        front.followed = true;
        guard.unlock();
        message = parts.follow(front.item);
        guard.lock();
        if (!message.empty()) {
          result = std::move(message);
          break;
        }
        if (parts.done && parts.done()) break;
        continue;
      }
      {
        Held next = std::move(held.front());
        held.pop_front();
        if (next_to_work > 0) --next_to_work;
        changed.notify_all();
        guard.unlock();
        message = next.message.empty() ? parts.take(next.item) : std::move(next.message);
      }
      guard.lock();
      if (!message.empty()) {
        result = std::move(message);
        break;
      }
      if (parts.done && parts.done()) break;
    }
  }
  {
    std::lock_guard<std::mutex> guard(lock);
    ending = true;
    changed.notify_all();
  }
  for (std::thread& thread : threads) thread.join();
  return result;
}

}  // namespace reelmake
