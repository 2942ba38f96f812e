#!/usr/bin/env python3
"""A client of the Kelvora connector socket, standard library only.

It finds the socket and the pairing token in connector.json, frames JSON-RPC requests with
Content-Length headers and can send raw bytes, so it also serves as an outside test client.

  klvr_client.py [--discovery FILE] call METHOD [PARAMS_JSON]
      hello, then one call; prints the reply.
  klvr_client.py [--discovery FILE] [--socket PATH] script
      reads one JSON command per line on stdin and prints one JSON line per command:
        {"op": "connect"}                       -> {"connected": true} | {"error": "..."}
        {"op": "hello", "id": 1, ...overrides}  -> {"sent": n}   (token from the discovery file)
        {"op": "send", "request": {...}}        -> {"sent": n}
        {"op": "raw", "text": "..."}            -> {"sent": n}   (UTF-8 bytes as they are)
        {"op": "raw", "hex": "..."}             -> {"sent": n}
        {"op": "recv", "timeout": 20}           -> {"reply": {...}} | {"eof": true} | {"timeout": true}
        {"op": "close"}                         -> {"closed": true}
"""

import argparse
import json
import os
import socket
import sys


def default_discovery():
    base = os.environ.get("XDG_DATA_HOME") or os.path.join(os.path.expanduser("~"), ".local", "share")
    return os.path.join(base, "Kelvora", "connector.json")


def read_discovery(path):
    with open(path, "r", encoding="utf-8") as f:
        return json.load(f)


def frame(body):
    return b"Content-Length: " + str(len(body)).encode("ascii") + b"\r\n\r\n" + body


class Connection:
    def __init__(self, path):
        self.sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        self.sock.connect(path)
        self.buffer = b""

    def send_bytes(self, data):
        self.sock.sendall(data)
        return len(data)

    def send(self, request):
        return self.send_bytes(frame(json.dumps(request, separators=(",", ":")).encode("utf-8")))

    def recv(self, timeout):
        """One frame's body as JSON; None at end of stream; raises socket.timeout."""
        self.sock.settimeout(timeout)
        while True:
            head_end = self.buffer.find(b"\r\n\r\n")
            if head_end >= 0:
                length = None
                for line in self.buffer[:head_end].split(b"\r\n"):
                    name, sep, value = line.partition(b":")
                    if sep and name.strip().lower() == b"content-length":
                        length = int(value.strip())
                        break
                if length is None:
                    raise ValueError("frame without Content-Length")
                start = head_end + 4
                if len(self.buffer) - start >= length:
                    body = self.buffer[start:start + length]
                    self.buffer = self.buffer[start + length:]
                    return json.loads(body.decode("utf-8"))
            chunk = self.sock.recv(65536)
            if not chunk:
                return None
            self.buffer += chunk

    def request(self, method, params=None, request_id=1, timeout=60):
        """Sends one request and returns its reply (None at end of stream)."""
        request = {"jsonrpc": "2.0", "id": request_id, "method": method}
        if params is not None:
            request["params"] = params
        self.send(request)
        return self.recv(timeout)

    def close(self):
        self.sock.close()


def hello_request(discovery, command):
    params = {
        "token": discovery.get("token", ""),
        "protocolVersion": discovery.get("protocol", "1"),
        "client": {"name": "klvr_client.py", "version": "1.0"},
    }
    for key in ("token", "protocolVersion", "client"):
        if key in command:
            params[key] = command[key]
    for key in command.get("omit", []):
        params.pop(key, None)
    request = {"jsonrpc": "2.0", "method": "connector.hello", "params": params}
    if "id" in command:
        request["id"] = command["id"]
    return request


def run_script(discovery, socket_path):
    conn = None
    out = sys.stdout
    for line in sys.stdin:
        line = line.strip()
        if not line:
            continue
        command = json.loads(line)
        op = command.get("op")
        try:
            if op == "connect":
                conn = Connection(socket_path)
                result = {"connected": True}
            elif op == "hello":
                result = {"sent": conn.send(hello_request(discovery, command))}
            elif op == "send":
                result = {"sent": conn.send(command["request"])}
            elif op == "raw":
                data = bytes.fromhex(command["hex"]) if "hex" in command else command["text"].encode("utf-8")
                result = {"sent": conn.send_bytes(data)}
            elif op == "recv":
                try:
                    reply = conn.recv(command.get("timeout", 20))
                    result = {"eof": True} if reply is None else {"reply": reply}
                except socket.timeout:
                    result = {"timeout": True}
            elif op == "close":
                conn.close()
                conn = None
                result = {"closed": True}
            else:
                result = {"error": "unknown op " + str(op)}
        except (OSError, ValueError) as e:
            result = {"error": str(e)}
        out.write(json.dumps(result, separators=(",", ":")) + "\n")
        out.flush()


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--discovery", default=default_discovery(), help="path of connector.json")
    parser.add_argument("--socket", help="socket path (default: the one connector.json names)")
    sub = parser.add_subparsers(dest="command", required=True)
    call = sub.add_parser("call")
    call.add_argument("method")
    call.add_argument("params", nargs="?")
    sub.add_parser("script")
    args = parser.parse_args()

    discovery = read_discovery(args.discovery) if os.path.exists(args.discovery) else {}
    socket_path = args.socket or discovery.get("socket")
    if not socket_path:
        sys.exit("no socket: connector.json not found and --socket not given")
    if args.command == "script":
        run_script(discovery, socket_path)
        return
    conn = Connection(socket_path)
    conn.send(hello_request(discovery, {"id": 0}))
    hello = conn.recv(30)
    if hello is None or "error" in hello:
        print(json.dumps(hello))
        sys.exit(1)
    params = json.loads(args.params) if args.params else None
    print(json.dumps(conn.request(args.method, params), indent=2))
    conn.close()


if __name__ == "__main__":
    main()
