// File digests in the page: browsers take a SHA-256 digest only asynchronously (Web Crypto), so
// the page takes those of the lists it puts in place before a press and notes them here, where
// common::sha256file finds them.
#pragma once

#include <string>

namespace web {

void notedigest(const std::string& path, const std::string& hex);
// Forgets every digest noted, once a press is done.
void forgetdigests();

}  // namespace web
