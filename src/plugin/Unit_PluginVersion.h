// Plug-in contract: its version. The major number changes when a host built against an older
// contract would break (a slot, a record, an entry point or a rule changed); the minor number
// when the contract only grows or its rules are stated more precisely.
#ifndef QOR_UNIT_PLUGIN_VERSION_H
#define QOR_UNIT_PLUGIN_VERSION_H

#define QOR_PLUGIN_CONTRACT_VERSION_MAJOR 1
#define QOR_PLUGIN_CONTRACT_VERSION_MINOR 1

#define QOR_PLUGIN_CONTRACT_STRINGIFY_(x) #x
#define QOR_PLUGIN_CONTRACT_STRINGIFY(x) QOR_PLUGIN_CONTRACT_STRINGIFY_(x)
// "1.1": the version as text, for hosts that report what they were built against.
#define QOR_PLUGIN_CONTRACT_VERSION                                \
  QOR_PLUGIN_CONTRACT_STRINGIFY(QOR_PLUGIN_CONTRACT_VERSION_MAJOR) \
  "." QOR_PLUGIN_CONTRACT_STRINGIFY(QOR_PLUGIN_CONTRACT_VERSION_MINOR)

#endif
