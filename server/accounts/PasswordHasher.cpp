/*
 * Hashes and checks passwords with libsodium behind a gate that bounds how many run at once. Hash
 * and Verify each hold a Pass while they work, and further callers wait in Gate::Enter. The
 * constructor also prepares a dummy hash, against which VerifyNothing does the work of a real
 * check.
 */
#include "server/accounts/PasswordHasher.h"

#include <sodium.h>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace server {

// A counting semaphore: free_ is the number of open slots, changed only under mutex_.
class PasswordHasher::Gate {
  public:
    explicit Gate(unsigned slots) : free_(slots) {}
    void Enter() {
        std::unique_lock lock(mutex_);
        // The predicate is tested again after each wake-up, so a spurious one takes no slot.
        changed_.wait(lock, [this] { return free_ > 0; });
        --free_;
    }
    void Leave() {
        {
            std::lock_guard lock(mutex_);
            ++free_;
        }
        changed_.notify_one();
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    unsigned free_;
};

// Holds one of the gate's slots for as long as it lives.
struct PasswordHasher::Pass {
    Gate* gate;
    explicit Pass(Gate* g) : gate(g) { gate->Enter(); }
    ~Pass() { gate->Leave(); }
    Pass(const Pass&) = delete;
    Pass& operator=(const Pass&) = delete;
};

PasswordHasher::PasswordHasher(unsigned concurrency) {
    // A negative result is the only failure; sodium_init answers 1 when the library is already
    // running.
    if (sodium_init() < 0) throw std::runtime_error("libsodium could not start");
    if (concurrency == 0) concurrency = std::max(1u, std::thread::hardware_concurrency());
    gate_ = std::make_unique<Gate>(concurrency);
    char salt[17];
    randombytes_buf(salt, 16);
    salt[16] = 0;
    // Needs gate_ in place, since Hash takes a slot from it.
    dummyHash_ = Hash(std::string_view(salt, 16));
}

PasswordHasher::~PasswordHasher() = default;

std::string PasswordHasher::Hash(std::string_view password) const {
    char out[crypto_pwhash_STRBYTES];
    // The slot is given back on every way out, the throw included.
    Pass pass(gate_.get());
    if (crypto_pwhash_str_alg(out, password.data(), password.size(), kOpsLimit, kMemLimit,
                              crypto_pwhash_ALG_ARGON2ID13) != 0) {
        throw std::runtime_error("out of memory while hashing a password");
    }
    return out;
}

bool PasswordHasher::Verify(const std::string& hash, std::string_view password) const {
    Pass pass(gate_.get());
    return crypto_pwhash_str_verify(hash.c_str(), password.data(), password.size()) == 0;
}

bool PasswordHasher::VerifyNothing(std::string_view password) const {
    (void)Verify(dummyHash_, password);
    return false;
}

}  // namespace server
