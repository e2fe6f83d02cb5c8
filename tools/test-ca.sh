#!/usr/bin/env bash
# A certificate authority for one test run, trusted by this machine while the
# run lasts (made once per run: the machine's trust store takes seconds to rebuild) (Wine's WinINet trusts what the host trusts), and certificates for
# the test site on 127.0.0.1: one it signed, one signed by nobody it trusts.
#   test-ca.sh start|stop STATE_DIR
# start writes STATE_DIR/{ca.crt,site.crt,site.key,untrusted.crt,untrusted.key}.
# The authority can sign only for 127.0.0.1 and localhost and lives two days.
# The site's certificate names localhost: WinINet matches host names against
# a certificate's DNS names only, so clients use https://localhost:PORT/.
set -euo pipefail
mkdir -p "$2"
state=$(cd "$2" && pwd)
# One anchor per state folder, so that runs in other build folders keep theirs.
anchor=/usr/local/share/ca-certificates/motavo-test-ca-$(printf '%s' "$state" | sha256sum | cut -c1-12).crt
sudo_cmd=""
[ "$(id -u)" = 0 ] || sudo_cmd="sudo"
case "$1" in
  start)
    cd "$state"
    rm -f ca.* site.* untrusted.*
    openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=Motavo test CA" \
      -keyout ca.key -out ca.crt \
      -addext "basicConstraints=critical,CA:TRUE,pathlen:0" \
      -addext "keyUsage=critical,keyCertSign,cRLSign" \
      -addext "nameConstraints=critical,permitted;IP:127.0.0.1/255.255.255.255,permitted;DNS:localhost" \
      2>/dev/null
    printf 'subjectAltName=IP:127.0.0.1,DNS:localhost\nextendedKeyUsage=serverAuth\n' >site.ext
    openssl req -newkey rsa:2048 -nodes -subj "/CN=127.0.0.1" -keyout site.key -out site.csr 2>/dev/null
    openssl x509 -req -in site.csr -CA ca.crt -CAkey ca.key -CAcreateserial -days 2 \
      -extfile site.ext -out site.crt 2>/dev/null
    openssl req -x509 -newkey rsa:2048 -nodes -days 2 -subj "/CN=127.0.0.1" \
      -addext "subjectAltName=IP:127.0.0.1" -keyout untrusted.key -out untrusted.crt 2>/dev/null
    # Nothing else ever signs with this key: it is gone once the certificates are made.
    rm -f ca.key ca.srl site.csr site.ext
    $sudo_cmd install -m 644 ca.crt "$anchor"
    $sudo_cmd update-ca-certificates >/dev/null 2>&1
    echo "test CA trusted: $anchor"
    ;;
  stop)
    if [ -f "$anchor" ]; then
      $sudo_cmd rm -f "$anchor"
      $sudo_cmd update-ca-certificates >/dev/null 2>&1
    fi
    ;;
  *)
    echo "usage: test-ca.sh start|stop STATE_DIR" >&2
    exit 2
    ;;
esac
