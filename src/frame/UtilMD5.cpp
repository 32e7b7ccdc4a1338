// MD5 digests: the login check's signature, the configuration in the log.
#include <openssl/evp.h>

#include <string>

#include "engine/core/Log.h"
#include "frame/Util.h"

namespace bm {

std::string Util::MD5(const std::string& strToEncrypt) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  if (EVP_Digest(strToEncrypt.data(), strToEncrypt.size(), digest, &len, EVP_md5(), nullptr) != 1) {
    engine::Log::Error("MD5: digest failed");
    return "";
  }
  static const char* hex = "0123456789abcdef";
  std::string out;
  out.reserve(len * 2);
  for (unsigned int i = 0; i < len; ++i) {
    out.push_back(hex[digest[i] >> 4]);
    out.push_back(hex[digest[i] & 0xf]);
  }
  return out;
}

}  // namespace bm
