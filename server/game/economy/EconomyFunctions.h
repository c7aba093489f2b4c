#pragma once
// The economy's server functions: "AddTicketReward", "JugarTrivolta", "NewScoreSystem",
// "SetScoreWithoutTickets", "ClaimReward", "ConsumeItem", "ResetTickets" and "BorrarCuenta".
// Argument members and results are those of docs/protocol.md.
namespace server {

class Economy;
class FunctionRegistry;

void RegisterEconomyFunctions(Economy& economy, FunctionRegistry& functions);

}  // namespace server
