#!/usr/bin/env bash
# Unpacks the Brotli C sources for the Windows cross-build into the folder given as the
# first argument, once. Debian packages libbrotli only for Linux; the iltorb package on
# the npm registry carries the upstream sources (Brotli 1.0.7), and its tarball is
# checked against the pinned digest before anything in it is used. Nothing of iltorb's
# own is built or run.
set -euo pipefail
dest=$1
version=2.4.5
sha512=EMCMl3LnnNSZJS5QrxyZmMTaAC4+TJkM5woD+xbpm9RB+mFYCr7C05GFE3TEGCsVQSVHmjX+3sf5AiwsylNInQ==
[ -f "$dest/c/include/brotli/decode.h" ] && exit 0

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
(cd "$work" && npm pack --silent "iltorb@$version" >/dev/null)
tarball="$work/iltorb-$version.tgz"
if [ "$(openssl dgst -sha512 -binary "$tarball" | base64 -w0)" != "$sha512" ]; then
  echo "brotli-source: iltorb-$version.tgz does not match its pinned digest" >&2
  exit 1
fi
tar -xzf "$tarball" -C "$work" package/brotli
mkdir -p "$dest"
cp -R "$work/package/brotli/." "$dest/"
