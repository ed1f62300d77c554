/* A module that carries nothing but its version resource, for the version-information tests. */
void VersionFixture(void) {}
