#include "server/game/economy/LeaderboardIndex.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <thread>

#include <sys/mman.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace server {

namespace {

// The load's lists, each in a mapping of its own, returned to the system whole when it goes: the
// heap's dynamic threshold serves lists of up to 32 MB from the heap (from one arena per reading
// thread), where their holes would stay resident beside the boards.
template <typename T>
struct MappedAllocator {
    using value_type = T;
    MappedAllocator() = default;
    template <typename U>
    MappedAllocator(const MappedAllocator<U>&) {}  // NOLINT: rebinding is implicit
    T* allocate(size_t n) {
        void* p = mmap(nullptr, n * sizeof(T), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED) throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, size_t n) { munmap(p, n * sizeof(T)); }
    // Elements made without a value are left as the fresh mapping holds them: zero bytes, which is
    // what an entry's defaults are; a list sized for a merge is then not written twice.
    template <typename U>
    void construct(U*) {}
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    bool operator==(const MappedAllocator&) const { return true; }
};

using Entries = std::vector<RankTree::Entry, MappedAllocator<RankTree::Entry>>;
using Boards = std::map<std::pair<std::string, int>, Entries>;

struct Scan {
    Boards boards;
    int64_t lastSeq = 0;
};

// The rows of the query, each board's list sorted in rank order.
Scan ScanBoards(Store& store, const std::string& where, const SqlParams& params) {
    Scan scan;
    std::pair<std::string, int> lastKey;
    Entries* list = nullptr;
    {
        auto tx = store.Begin(TxMode::Read);
        tx->ForEachRow(
            "SELECT statistic, version, player_id, value, reached_seq FROM statistic_values" + where, params,
            [&](const SqlRow& row) {
                const int version = static_cast<int>(row.Int(1));
                if (!list || lastKey.second != version || lastKey.first != row.TextView(0)) {
                    lastKey = {row.Text(0), version};
                    list = &scan.boards[lastKey];
                }
                RankTree::Entry entry{row.Int(2), row.Int(3), row.Int(4)};
                scan.lastSeq = std::max(scan.lastSeq, entry.reachedSeq);
                list->push_back(entry);
            });
    }
    for (auto& [key, entries] : scan.boards) std::sort(entries.begin(), entries.end(), RankTree::InRankOrder);
    return scan;
}

// `a` and `b` merged into `out` (sized for both) on `threads` threads: each takes a run of `a` and
// the part of `b` that falls between the run's ends (entries are distinct, so the cut is exact).
void MergeInto(const Entries& a, const Entries& b, Entries& out, size_t threads) {
    std::vector<size_t> cutA(threads + 1), cutB(threads + 1);
    for (size_t t = 0; t <= threads; ++t) {
        cutA[t] = a.size() * t / threads;
        cutB[t] =
            t == threads ? b.size()
            : cutA[t] == a.size()
                ? b.size()
                : static_cast<size_t>(
                      std::lower_bound(b.begin(), b.end(), a[cutA[t]], RankTree::InRankOrder) - b.begin());
    }
    cutB[0] = 0;
    std::vector<std::thread> mergers;
    for (size_t t = 0; t < threads; ++t) {
        mergers.emplace_back([&, t] {
            std::merge(
                a.begin() + static_cast<ptrdiff_t>(cutA[t]), a.begin() + static_cast<ptrdiff_t>(cutA[t + 1]),
                b.begin() + static_cast<ptrdiff_t>(cutB[t]), b.begin() + static_cast<ptrdiff_t>(cutB[t + 1]),
                out.begin() + static_cast<ptrdiff_t>(cutA[t] + cutB[t]), RankTree::InRankOrder);
        });
    }
    for (auto& m : mergers) m.join();
}

// One list in rank order from lists in rank order, merged pairwise, each merge on threads.
Entries MergeSorted(std::vector<Entries> parts) {
    constexpr size_t kThreads = 4;
    while (parts.size() > 1) {
        std::vector<Entries> merged((parts.size() + 1) / 2);
        const size_t pairs = parts.size() / 2;
        std::vector<std::thread> mergers;
        for (size_t i = 0; i + 1 < parts.size(); i += 2) {
            mergers.emplace_back([&, i] {
                auto& out = merged[i / 2];
                out.resize(parts[i].size() + parts[i + 1].size());
                MergeInto(parts[i], parts[i + 1], out, std::max<size_t>(1, kThreads / pairs));
                Entries().swap(parts[i]);
                Entries().swap(parts[i + 1]);
            });
        }
        if (parts.size() % 2) merged.back() = std::move(parts.back());
        for (auto& t : mergers) t.join();
        parts = std::move(merged);
    }
    return parts.empty() ? Entries() : std::move(parts.front());
}

}  // namespace

void LeaderboardIndex::Load(Store& store) {
    std::map<std::string, int, std::less<>> versions;
    int64_t firstRow = 0;
    int64_t lastRow = -1;
    {
        auto tx = store.Begin(TxMode::Read);
        for (const auto& row : tx->Query("SELECT name, current_version FROM statistics")) {
            versions[row.Text(0)] = static_cast<int>(row.Int(1));
        }
        if (tx->dialect() == SqlDialect::Sqlite) {
            auto bounds = tx->QueryOne(
                "SELECT COALESCE(MIN(rowid), 0), COALESCE(MAX(rowid), -1) FROM statistic_values");
            firstRow = bounds->Int(0);
            lastRow = bounds->Int(1);
        }
    }
    // A large SQLite board is read in ranges of row ids side by side, one read transaction each,
    // every range sorted on its own thread as it ends: one thread reading ten million rows and one
    // sort after it take seconds. Rows stream in, into one list per board and range; the lists go
    // in a few large blocks, which leave no fragmented heap behind.
    constexpr int64_t kRowsPerRange = 1 << 18;
    constexpr int64_t kMaxRanges = 4;
    const int64_t ranges = std::clamp<int64_t>((lastRow - firstRow + 1) / kRowsPerRange, 1, kMaxRanges);
    std::vector<Scan> scans(static_cast<size_t>(ranges));
    if (lastRow < firstRow) {
        scans[0] = ScanBoards(store, "", {});
    } else {
        std::vector<std::thread> readers;
        std::vector<std::exception_ptr> failures(scans.size());
        const int64_t width = (lastRow - firstRow + 1 + ranges - 1) / ranges;
        for (int64_t i = 0; i < ranges; ++i) {
            // The last range is open: rows added since the bounds were read are not left out.
            const int64_t from = firstRow + i * width;
            readers.emplace_back([&, i, from] {
                try {
                    scans[static_cast<size_t>(i)] =
                        i + 1 < ranges
                            ? ScanBoards(store, " WHERE rowid >= ? AND rowid < ?", {from, from + width})
                            : ScanBoards(store, " WHERE rowid >= ?", {from});
                } catch (...) {
                    failures[static_cast<size_t>(i)] = std::current_exception();
                }
            });
        }
        for (auto& t : readers) t.join();
        for (const auto& failure : failures) {
            if (failure) std::rethrow_exception(failure);
        }
    }
    int64_t lastSeq = 0;
    std::map<Key, std::vector<Entries>> parts;
    for (auto& scan : scans) {
        lastSeq = std::max(lastSeq, scan.lastSeq);
        for (auto& [key, entries] : scan.boards) parts[key].push_back(std::move(entries));
        scan.boards.clear();
    }
    std::map<Key, RankTree> trees;
    for (auto& [key, lists] : parts) {
        const Entries board = MergeSorted(std::move(lists));
        trees[key].BuildSorted(board);
    }
    parts.clear();

    {
        std::unique_lock lock(mutex_);
        trees_ = std::move(trees);
        currentVersions_ = std::move(versions);
        erasedAt_.clear();
        lastSeq_ = std::max(lastSeq_.load(), lastSeq);
    }
#ifdef __GLIBC__
    // The freed blocks of the old trees and of the load go back to the system.
    malloc_trim(0);
#endif
}

void LeaderboardIndex::Upsert(const std::string& statistic, int version, const RankTree::Entry& entry) {
    std::unique_lock lock(mutex_);
    if (auto erased = erasedAt_.find(entry.playerId);
        erased != erasedAt_.end() && erased->second > entry.reachedSeq) {
        return;
    }
    auto& tree = trees_[{statistic, version}];
    if (auto held = tree.Find(entry.playerId); held && held->reachedSeq > entry.reachedSeq) return;
    tree.Upsert(entry);
}

void LeaderboardIndex::ErasePlayer(int64_t playerId, int64_t seq) {
    std::unique_lock lock(mutex_);
    erasedAt_[playerId] = std::max(erasedAt_[playerId], seq);
    for (auto& [key, tree] : trees_) {
        if (auto held = tree.Find(playerId); held && held->reachedSeq < seq) tree.Erase(playerId);
    }
}

void LeaderboardIndex::SetCurrentVersion(const std::string& statistic, int version) {
    std::unique_lock lock(mutex_);
    currentVersions_[statistic] = version;
}

std::optional<int> LeaderboardIndex::CurrentVersion(const std::string& statistic) const {
    std::shared_lock lock(mutex_);
    auto it = currentVersions_.find(statistic);
    if (it == currentVersions_.end()) return std::nullopt;
    return it->second;
}

const RankTree* LeaderboardIndex::Tree(const std::string& statistic, int version) const {
    auto it = trees_.find({statistic, version});
    return it == trees_.end() ? nullptr : &it->second;
}

std::vector<RankedEntry> LeaderboardIndex::Page(const std::string& statistic, int version, size_t start,
                                                size_t count) const {
    std::shared_lock lock(mutex_);
    std::vector<RankedEntry> page;
    const RankTree* tree = Tree(statistic, version);
    if (!tree) return page;
    size_t position = start;
    const auto entries = tree->Page(start, count);
    page.reserve(entries.size());
    for (const auto& entry : entries) page.push_back({position++, entry});
    return page;
}

std::vector<RankedEntry> LeaderboardIndex::AroundPlayer(const std::string& statistic, int version,
                                                        int64_t playerId, size_t count) const {
    std::shared_lock lock(mutex_);
    std::vector<RankedEntry> page;
    const RankTree* tree = Tree(statistic, version);
    if (!tree) return page;
    auto rank = tree->RankOf(playerId);
    if (!rank) return page;
    size_t position = *rank;
    const auto entries = tree->Page(*rank, count);
    page.reserve(entries.size());
    for (const auto& entry : entries) page.push_back({position++, entry});
    return page;
}

std::optional<RankTree::Entry> LeaderboardIndex::Find(const std::string& statistic, int version,
                                                      int64_t playerId) const {
    std::shared_lock lock(mutex_);
    const RankTree* tree = Tree(statistic, version);
    return tree ? tree->Find(playerId) : std::nullopt;
}

size_t LeaderboardIndex::Size(const std::string& statistic, int version) const {
    std::shared_lock lock(mutex_);
    const RankTree* tree = Tree(statistic, version);
    return tree ? tree->size() : 0;
}

}  // namespace server
