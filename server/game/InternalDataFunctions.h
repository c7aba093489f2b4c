#pragma once
// The server functions "GetUserInternalData" and "UpdateInternalData" over the player's internal
// data (a per-player text store that only server functions write).
namespace server {

class FunctionRegistry;

void RegisterInternalDataFunctions(FunctionRegistry& functions);

}  // namespace server
