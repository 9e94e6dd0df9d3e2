// A host header, fenced off from the system (see base/forbidden.h).
#error "<openssl/rand.h> is a host header and the system may not include it: random salt comes from crypto/crypto.h."
