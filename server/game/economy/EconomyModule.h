#pragma once
// The economy as a server module: inventory and currencies, catalogues, statistics with seasons and
// leaderboards, and the economy's server functions. Its schema steps are versions 100-199.
#include <memory>

#include "server/core/ServerModule.h"

namespace server {

class Economy;
class SeasonRunner;

class EconomyModule final : public ServerModule {
  public:
    EconomyModule();
    ~EconomyModule() override;

    [[nodiscard]] std::string Name() const override { return "economy"; }
    [[nodiscard]] std::vector<Migration> Migrations() const override;
    void Seed(ServerContext& context) override;
    void Register(ServerContext& context, HttpServer& http) override;

    // Present once registered; for tests and benchmarks.
    [[nodiscard]] Economy* economy() { return economy_.get(); }

  private:
    std::unique_ptr<Economy> economy_;
    std::unique_ptr<SeasonRunner> seasons_;
};

}  // namespace server
