// A host header, fenced off from the system (see base/forbidden.h).
#error "<openssl/sha.h> is a host header and the system may not include it: the password record is hashed through crypto/crypto.h."
