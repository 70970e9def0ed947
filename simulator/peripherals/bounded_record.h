// A record that cannot grow without bound: it keeps the first entries since
// it was last cleared (what a script checks right after a clear: an open's
// requests) and the latest ones (what it checks after a long run), and forgets
// those in between. Every entry keeps its number (from 1) and the count takes
// the forgotten ones in, so numbers and counts read the same as in a record
// that kept everything, as long as the entries asked for are kept.
//
// Not synchronised: its owner guards it.
#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <utility>
#include <vector>

namespace sim {

template <typename Entry>
class BoundedRecord {
public:
    BoundedRecord(size_t keepFirst, size_t keepLast) : keepFirst_(keepFirst), keepLast_(keepLast) {}

    void add(Entry entry) {
        ++count_;
        if (first_.size() < keepFirst_) {
            first_.push_back(std::move(entry));
            return;
        }
        if (last_.size() == keepLast_) last_.pop_front();
        last_.push_back(std::move(entry));
    }

    void clear() {
        first_.clear();
        last_.clear();
        count_ = 0;
    }

    // Entries since the last clear, the forgotten ones included.
    size_t count() const { return count_; }
    size_t forgotten() const { return count_ - first_.size() - last_.size(); }

    // The kept entries, oldest first.
    std::vector<Entry> kept() const {
        std::vector<Entry> all(first_.begin(), first_.end());
        all.insert(all.end(), last_.begin(), last_.end());
        return all;
    }

    // The kept entries with their numbers, oldest first.
    std::vector<std::pair<size_t, Entry>> numbered() const {
        std::vector<std::pair<size_t, Entry>> all;
        size_t number = 0;
        for (const Entry& entry : first_) all.emplace_back(++number, entry);
        number += forgotten();
        for (const Entry& entry : last_) all.emplace_back(++number, entry);
        return all;
    }

    // Entry number (from 1); nullopt when there is none or it was forgotten.
    std::optional<Entry> at(size_t number) const {
        if (number == 0 || number > count_) return std::nullopt;
        if (number <= first_.size()) return first_[number - 1];
        const size_t firstOfLast = count_ - last_.size() + 1;
        if (number < firstOfLast) return std::nullopt;
        return last_[number - firstOfLast];
    }

private:
    size_t keepFirst_;
    size_t keepLast_;
    std::vector<Entry> first_;
    std::deque<Entry> last_;
    size_t count_ = 0;
};

}  // namespace sim
