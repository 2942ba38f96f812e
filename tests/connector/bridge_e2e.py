#!/usr/bin/env python3
"""The assistant bridge end to end.

Starts the local backend and ConnectorHost (the real composition root over the simulated
devices of the fake tools) in a temporary home, and kelvora-mcp-bridge as an assistant does:
a child process spoken to over pipes, one JSON-RPC message a line. Checks the handshake, the
tool list built from the connector's description, tool results and the connector's errors, a
run on the simulated device followed to its end, malformed traffic, the host stopping and
coming back mid-session, and that the bridge's standard output carries nothing but JSON-RPC.

  bridge_e2e.py --host PATH --backend PATH --bridge PATH [--keep]
"""

import json
import os
import select
import subprocess
import sys
import time
import uuid

sys.dont_write_bytecode = True  # no cache folder in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import connector_e2e  # noqa: E402
from connector_e2e import StepFailed, check, end_process, poll  # noqa: E402

WHAT_TO_DO = "Start Kelvora and turn the connector on in Connect AI Assistant"
TERMINAL_PHASES = {"completed", "cancelled", "failed", "interrupted"}


class Bridge:
    """kelvora-mcp-bridge over pipes; every line it writes must be a JSON-RPC 2.0 message."""

    def __init__(self, path, environment, log):
        self.process = subprocess.Popen([path], stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=log,
                                        env=environment)
        self.pending = b""
        self.next_id = 0
        self.notifications = []

    def send_line(self, text):
        self.process.stdin.write(text.encode("utf-8") + b"\n")
        self.process.stdin.flush()

    def send(self, message):
        self.send_line(json.dumps(message))

    def read_message(self, limit):
        """The next line as a JSON-RPC message, or None at the end of the output."""
        deadline = time.monotonic() + limit
        while b"\n" not in self.pending:
            left = deadline - time.monotonic()
            if left <= 0:
                raise StepFailed("the bridge wrote nothing within %ss" % limit)
            ready, _, _ = select.select([self.process.stdout], [], [], left)
            if ready:
                chunk = os.read(self.process.stdout.fileno(), 65536)
                if not chunk:
                    check(not self.pending, "the bridge's output ended inside a line", self.pending.decode())
                    return None
                self.pending += chunk
        line, self.pending = self.pending.split(b"\n", 1)
        try:
            message = json.loads(line.decode("utf-8"))
        except ValueError:
            raise StepFailed("the bridge wrote a line that is not JSON: %r" % line[:300])
        check(isinstance(message, dict) and message.get("jsonrpc") == "2.0",
              "the bridge wrote a line that is not JSON-RPC 2.0", message)
        return message

    def request(self, method, params=None, limit=90):
        self.next_id += 1
        message = {"jsonrpc": "2.0", "id": self.next_id, "method": method}
        if params is not None:
            message["params"] = params
        self.send(message)
        return self.answer(self.next_id, limit)

    def answer(self, request_id, limit=90):
        while True:
            message = self.read_message(limit)
            check(message is not None, "the bridge ended before answering request %s" % request_id)
            if "id" not in message:
                self.notifications.append(message)
                continue
            check(message["id"] == request_id, "the bridge answered another request", message)
            return message

    def result(self, method, params=None, limit=90):
        answer = self.request(method, params, limit)
        check("result" in answer, "%s failed" % method, answer)
        return answer["result"]

    def tool(self, name, arguments=None, limit=90):
        """The tool's result: (isError, text, structuredContent)."""
        result = self.result("tools/call", {"name": name, "arguments": arguments or {}}, limit)
        content = result.get("content", [])
        check(content and all(c.get("type") == "text" for c in content), "a tool result without text", result)
        return result.get("isError") is True, "".join(c["text"] for c in content), result.get("structuredContent")

    def ok(self, name, arguments=None, limit=90):
        is_error, text, structured = self.tool(name, arguments, limit)
        check(not is_error, "%s answered an error" % name, text)
        check(json.loads(text) == structured, "%s: the text is not the structured result" % name, text)
        return structured

    def close(self, limit=30):
        self.process.stdin.close()
        while self.read_message(limit) is not None:
            pass
        try:
            return self.process.wait(limit)
        except subprocess.TimeoutExpired:
            raise StepFailed("the bridge did not exit within %ss of its input closing" % limit)


class BridgeRun(connector_e2e.Run):
    def __init__(self, args):
        super().__init__(args)
        self.bridge = None
        self.backend_url = None

    def stop_host(self):
        self.host.stdin.close()
        try:
            code = self.host.wait(60)
        except subprocess.TimeoutExpired:
            raise StepFailed("the host did not exit within 60s of its input closing")
        check(code == 0, "the host exited with %s" % code)

    def stop_all(self):
        if self.bridge is not None:
            end_process(self.bridge.process)
        super().stop_all()

    def step1_handshake(self):
        with open(os.path.join(self.home, "bridge.log"), "wb") as log:
            self.bridge = Bridge(self.args.bridge, self.environment(self.backend_url), log)
        answer = self.bridge.result("initialize", {"protocolVersion": "2025-06-18", "capabilities": {},
                                                   "clientInfo": {"name": "bridge-e2e", "version": "1"}})
        check(answer["protocolVersion"] == "2025-06-18", "initialize answered another version", answer)
        check(answer["serverInfo"]["name"] == "kelvora-mcp-bridge" and "tools" in answer["capabilities"],
              "initialize does not describe a tool server", answer)
        self.bridge.send({"jsonrpc": "2.0", "method": "notifications/initialized"})
        check(self.bridge.result("ping") == {}, "ping did not answer {}")

    def step2_tools(self):
        tools = {t["name"]: t for t in self.bridge.result("tools/list")["tools"]}
        for name in ("klvr_get_run", "klvr_list_sessions", "klvr_get_scenario", "klvr_start_run", "klvr_wait_run",
                     "klvr_list_devices", "klvr_create_scenario", "klvr_execute_brick", "klvr_describe_connector"):
            check(name in tools, "tools/list lacks " + name, sorted(tools))
        check(not any("hello" in name for name in tools), "the hello is offered as a tool", sorted(tools))
        schema = tools["klvr_get_run"]["inputSchema"]
        check(schema["type"] == "object" and "runId" in schema["properties"] and schema.get("required") == ["runId"],
              "klvr_get_run has no input schema naming runId", tools["klvr_get_run"])
        check(tools["klvr_get_run"]["description"], "klvr_get_run has no description")
        bricks = tools["klvr_execute_brick"]["inputSchema"]["properties"]["step"]["properties"]["brickType"]["enum"]
        check("findLabel" in bricks and "preflight" not in bricks, "the step schema does not list the bricks", bricks)

    def step3_reads(self):
        sessions = self.bridge.ok("klvr_list_sessions")
        check(isinstance(sessions.get("sessions"), list), "klvr_list_sessions returned no sessions", sessions)
        unknown = str(uuid.uuid4())
        is_error, text, _ = self.bridge.tool("klvr_get_scenario", {"id": unknown})
        check(is_error and text == "scenario %s not found" % unknown,
              "klvr_get_scenario of an unknown id did not give the connector's message", text)

    def step4_run(self):
        devices = self.bridge.ok("klvr_list_devices")["devices"]
        avds = [d for d in devices if d["kind"] == "avd" and d["id"].startswith("Shop_")]
        check(len(avds) == 1 and avds[0]["ready"], "no ready AVD of the host", devices)
        app = self.bridge.ok("klvr_list_apps")["applications"][0]["appId"]
        files = [f for f in self.bridge.ok("klvr_list_testfiles")["files"] if f["appId"] == app]
        check(len(files) == 1, "the seeded APK is not listed", files)
        created = self.bridge.ok("klvr_create_scenario", {"appId": app, "scenario": connector_e2e.scenario(
            "Bridge sign-in", [{"brickType": "findLabel", "targetText": connector_e2e.LABEL},
                               {"brickType": "takeScreenshot"}])})
        started = self.bridge.ok("klvr_start_run", {"scenarioId": created["scenarioId"], "deviceId": avds[0]["id"],
                                                    "fileId": files[0]["fileId"]})
        run_id = started["runId"]

        def ended():
            status = self.bridge.ok("klvr_get_run", {"runId": run_id})
            return status if status["phase"] in TERMINAL_PHASES else None

        finished = poll("the run to end through klvr_get_run", ended, 150, every=1)
        check(finished["phase"] == "completed" and finished["passed"] is True, "the run did not pass", finished)
        sessions = self.bridge.ok("klvr_list_sessions")["sessions"]
        check(any(s["sessionId"] == finished["sessionId"] for s in sessions), "the run's session is not listed",
              sessions)

    def step5_malformed(self):
        self.bridge.send_line("{not json")
        answer = self.bridge.read_message(30)
        check(answer.get("error", {}).get("code") == -32700 and answer.get("id") is None,
              "a line that is not JSON did not get -32700", answer)
        self.bridge.send_line('{"jsonrpc":"2.0","id":"x","method":5}')
        answer = self.bridge.answer("x", 30)
        check(answer.get("error", {}).get("code") == -32600, "a request without a method name did not get -32600",
              answer)
        answer = self.bridge.request("resources/list")
        check(answer.get("error", {}).get("code") == -32601, "an unknown method did not get -32601", answer)
        answer = self.bridge.request("tools/call", {"name": "klvr_no_such_tool", "arguments": {}})
        check(answer.get("error", {}).get("code") == -32602, "an unknown tool did not get -32602", answer)
        check(self.bridge.result("ping") == {}, "the bridge does not answer after malformed traffic")

    def step6_host_restart(self):
        self.stop_host()
        is_error, text, _ = self.bridge.tool("klvr_list_sessions")
        check(is_error and WHAT_TO_DO in text, "a call with Kelvora stopped did not say what to do", text)
        self.socket = self.start_host(self.backend_url)
        sessions = self.bridge.ok("klvr_list_sessions")
        check(sessions["sessions"], "the sessions are not listed once Kelvora is back", sessions)

    def step7_exit(self):
        code = self.bridge.close()
        check(code == 0, "the bridge exited with %s" % code)
        logs = os.listdir(os.path.join(self.home, "state", "Kelvora", "bridge"))
        check(any(n.startswith("bridge_") and n.endswith(".log") for n in logs), "the bridge wrote no log", logs)
        self.stop_host()

    def steps(self):
        return [
            ("1 handshake", self.step1_handshake),
            ("2 tools", self.step2_tools),
            ("3 reads and errors", self.step3_reads),
            ("4 a run to its end", self.step4_run),
            ("5 malformed traffic", self.step5_malformed),
            ("6 the host stops and comes back", self.step6_host_restart),
            ("7 exit", self.step7_exit),
        ]

    def start(self):
        self.backend_url = self.start_backend()
        self.socket = self.start_host(self.backend_url)


if __name__ == "__main__":
    connector_e2e.main(BridgeRun, __doc__, [("bridge", "the kelvora-mcp-bridge executable")])
