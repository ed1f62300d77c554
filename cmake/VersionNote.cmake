# Placeholder: version-information stamping of executables comes with the module start-up.
