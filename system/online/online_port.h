#pragma once
// The scripts' online functions answered by the online services.
namespace halvex::script {
class online_port_t;
}

namespace halvex::system {

// The port over the online services: the login, the update question, the site requests.
script::online_port_t& online_services_port();

// Fills the script module's online port; the program does it at start-up.
void install_online_port();

} // namespace halvex::system
