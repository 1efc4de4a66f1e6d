#pragma once

namespace orbilo::media {

// From here on the process can only read and write the descriptors it holds
// (its standard streams), allocate memory that is never executable and end:
// opening files, sockets, starting programs or signalling other processes
// fails with EPERM. A decoder bug that takes over the process then reaches
// neither the server's files nor the network. False when the kernel refused.
bool confine_to_open_streams();

}  // namespace orbilo::media
