#!/usr/bin/env python3
"""The connector end to end, driven from outside.

Starts the local backend and ConnectorHost (the real composition root over the simulated
devices of the fake tools) in a temporary home, then talks to the host's connector through
klvr_client.py as an assistant's bridge would: the hello and the description, the catalogue
and the devices, authoring a scenario, a run with its log, the live device, stopping the
device, the session export, a cancelled run, malformed traffic, and the host's clean exit.

  connector_e2e.py --host PATH --backend PATH [--keep]

Every wait is bounded; every process started here, and every fake tool process started under
the temporary home, is ended by its id before the script returns, also when a step fails.
"""

import argparse
import hashlib
import json
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # no cache folder in the source tree
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import klvr_client  # noqa: E402

# The host's signed-in organization (ConnectorHost.cpp).
ORGANIZATION_ID = "5d0c7a52-3f1e-4c8a-9b7d-2e6f4a1c8b90"
LABEL = "Sign in"
CANCEL_REASON = "cancelled via MCP"
TERMINAL_PHASES = {"completed", "cancelled", "failed", "interrupted"}


class StepFailed(Exception):
    pass


def check(condition, message, detail=None):
    if not condition:
        if detail is not None:
            message += "\n  " + json.dumps(detail, indent=1)[:4000]
        raise StepFailed(message)


def poll(what, probe, limit, every=0.2):
    """The first truthy answer of probe(), asked every `every` seconds for at most `limit`."""
    deadline = time.monotonic() + limit
    while True:
        answer = probe()
        if answer:
            return answer
        if time.monotonic() >= deadline:
            raise StepFailed("timed out after %ss waiting for %s" % (limit, what))
        time.sleep(every)


def read_line(pipe, limit, what):
    """One line of a child's output, within `limit` seconds."""
    deadline = time.monotonic() + limit
    data = b""
    while not data.endswith(b"\n"):
        left = deadline - time.monotonic()
        if left <= 0:
            raise StepFailed("timed out after %ss waiting for %s" % (limit, what))
        ready, _, _ = select.select([pipe], [], [], left)
        if ready:
            chunk = os.read(pipe.fileno(), 1)
            if not chunk:
                raise StepFailed("%s: the process closed its output first" % what)
            data += chunk
    return data.decode("utf-8").strip()


class Client:
    """One connection to the connector, with numbered requests."""

    def __init__(self, socket_path, discovery):
        self.conn = klvr_client.Connection(socket_path)
        self.discovery = discovery
        self.next_id = 1

    def reply(self, method, params=None, timeout=60):
        self.next_id += 1
        answer = self.conn.request(method, params, self.next_id, timeout)
        check(answer is not None, "%s: the connection closed without a reply" % method)
        check(answer.get("id") == self.next_id, "%s: the reply answers another request" % method, answer)
        return answer

    def call(self, method, params=None, timeout=60):
        answer = self.reply(method, params, timeout)
        check("result" in answer, "%s failed" % method, answer)
        return answer["result"]

    def hello(self):
        self.conn.send(klvr_client.hello_request(self.discovery, {"id": 1}))
        answer = self.conn.recv(30)
        check(answer is not None and "result" in answer, "connector.hello failed", answer)
        return answer["result"]

    def close(self):
        self.conn.close()


def closed_without_reply(conn, limit=10):
    """Whether the server ends the connection (a reset counts) before any reply."""
    try:
        return conn.recv(limit) is None
    except ConnectionResetError:
        return True


def scenario(title, steps):
    return {"schemaVersion": "1", "title": title, "description": "Written by the end-to-end test", "steps": steps}


def fake_tool_processes(home):
    """The live processes started with a fake-tool scenario under `home` (their environment says so)."""
    wanted = ("KELVORA_FAKE_SCENARIO=" + home).encode()
    found = []
    for name in os.listdir("/proc"):
        if not name.isdigit() or int(name) == os.getpid():
            continue
        try:
            with open("/proc/%s/environ" % name, "rb") as f:
                environment = f.read().split(b"\0")
        except OSError:
            continue
        if any(entry.startswith(wanted) for entry in environment):
            found.append(int(name))
    return found


def end_process(process, limit=10):
    if process is None or process.poll() is not None:
        return
    process.send_signal(signal.SIGTERM)
    try:
        process.wait(limit)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait(limit)


class Run:
    def __init__(self, args):
        self.args = args
        self.home = os.path.realpath(tempfile.mkdtemp(prefix="kelvora-connector-e2e-"))
        self.backend = None
        self.host = None
        self.host_log = os.path.join(self.home, "host.log")
        self.state = {}

    # ---- processes -------------------------------------------------------------------------

    def folder(self, *parts):
        path = os.path.join(self.home, *parts)
        os.makedirs(path, mode=0o700, exist_ok=True)
        return path

    def start_backend(self):
        self.backend = subprocess.Popen(
            [self.args.backend, "--data", self.folder("backend"), "--port", "0", "--quiet"],
            stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        return read_line(self.backend.stdout, 30, "the backend's URL")

    def environment(self, backend_url):
        """The host's environment: every folder under the temporary home."""
        environment = dict(os.environ)
        environment.update({
            "HOME": self.home,
            "XDG_DATA_HOME": self.folder("data"),
            "XDG_CACHE_HOME": self.folder("cache"),
            "XDG_STATE_HOME": self.folder("state"),
            "XDG_CONFIG_HOME": self.folder("config"),
            "XDG_RUNTIME_DIR": self.folder("run"),
            "TMPDIR": self.folder("tmp"),
            "API_BASE_URL": backend_url,
        })
        for name in ("ANDROID_HOME", "ANDROID_SDK_ROOT", "ANDROID_AVD_HOME", "ANDROID_USER_HOME", "KELVORA_FAKE_SCENARIO"):
            environment.pop(name, None)
        return environment

    def start_host(self, backend_url):
        environment = self.environment(backend_url)
        with open(self.host_log, "wb") as log:
            self.host = subprocess.Popen([self.args.host], stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=log,
                                         env=environment, cwd=self.home)
        return read_line(self.host.stdout, 90, "the host's socket path")

    def stop_all(self):
        if self.host is not None and self.host.poll() is None:
            try:
                self.host.stdin.close()
                self.host.wait(60)
            except (OSError, subprocess.TimeoutExpired):
                end_process(self.host)
        end_process(self.backend)
        for pid in fake_tool_processes(self.home):
            try:
                os.kill(pid, signal.SIGKILL)
            except OSError:
                pass
        poll("the fake tools under the test home to end", lambda: not fake_tool_processes(self.home), 10)

    def host_log_tail(self, lines=80):
        try:
            with open(self.host_log, "r", encoding="utf-8", errors="replace") as f:
                return "".join(f.readlines()[-lines:])
        except OSError:
            return ""

    # ---- the steps ---------------------------------------------------------------------------

    def client(self):
        return Client(self.socket, self.discovery)

    def step1_hello_and_describe(self):
        discovery_file = os.path.join(self.home, "data", "Kelvora", "connector.json")
        self.discovery = klvr_client.read_discovery(discovery_file)
        check(self.discovery.get("socket") == self.socket, "connector.json names another socket", self.discovery)
        check(self.discovery.get("token"), "connector.json holds no token", self.discovery)
        self.main = self.client()
        hello = self.main.hello()
        check(hello["org"]["id"] == ORGANIZATION_ID, "the hello names another organization", hello)
        described = self.main.call("connector.describe")
        for method in ("run.start", "run.wait", "brick.execute", "session.export"):
            check(method in described.get("methods", []), "connector.describe lacks " + method, described)

    def step2_devices_and_catalogue(self):
        devices = self.main.call("devices.list")["devices"]
        avds = [d for d in devices if d["kind"] == "avd" and d["platform"] == "android" and d["id"].startswith("Shop_")]
        check(len(avds) == 1, "devices.list shows no one AVD of the host", devices)
        check(avds[0]["name"] == "Shop Phone" and avds[0]["ready"], "the AVD is not listed as ready", avds[0])
        self.state["device"] = avds[0]["id"]

        apps = self.main.call("apps.list")["applications"]
        check([a["name"] for a in apps] == ["Shop"], "apps.list does not show the seeded application", apps)
        self.state["app"] = apps[0]["appId"]
        files = self.main.call("testfiles.list")["files"]
        apks = [f for f in files if f["appId"] == self.state["app"] and f["fileName"] == "shop-debug.apk"]
        check(len(apks) == 1 and apks[0]["platform"] == "android" and apks[0]["attached"],
              "testfiles.list does not show the attached APK", files)
        self.state["file"] = apks[0]["fileId"]

    def create_scenario(self, document):
        created = self.main.call("scenario.create", {"appId": self.state["app"], "scenario": document})
        check(created.get("title") == document["title"], "scenario.create stored another title", created)
        return created["scenarioId"]

    def step3_author_scenario(self):
        document = scenario("Sign-in screen", [
            {"brickType": "wait", "duration": 0.5},
            {"brickType": "findLabel", "targetText": LABEL},
            {"brickType": "takeScreenshot"},
        ])
        validated = self.main.call("scenario.validate", {"scenario": document})
        check(validated["valid"] is True and validated["stepCount"] == 3, "scenario.validate refused", validated)
        self.state["scenario"] = self.create_scenario(document)
        listed = self.main.call("scenario.list")["scenarios"]
        mine = [s for s in listed if s["scenarioId"] == self.state["scenario"]]
        check(len(mine) == 1 and mine[0]["stepCount"] == 3 and mine[0]["appId"] == self.state["app"],
              "scenario.list does not list the new scenario", listed)

    def start_run(self, scenario_id):
        started = self.main.call("run.start", {"scenarioId": scenario_id, "deviceId": self.state["device"],
                                               "fileId": self.state["file"]})
        check(started["phase"] == "preparing", "run.start answered another phase", started)
        return started["runId"]

    def wait_until_terminal(self, run_id, limit):
        deadline = time.monotonic() + limit
        while True:
            waited = self.main.call("run.wait", {"runId": run_id, "maxWaitSeconds": 10}, timeout=40)
            if waited["terminal"]:
                check(waited["phase"] in TERMINAL_PHASES, "run.wait ended in a phase that is not terminal", waited)
                return waited
            check(time.monotonic() < deadline, "the run did not end within %ss" % limit, waited)

    def step4_run(self):
        run_id = self.start_run(self.state["scenario"])
        self.state["run"] = run_id
        finished = self.wait_until_terminal(run_id, 150)
        check(finished["phase"] == "completed" and finished["passed"] is True, "the run did not pass", finished)
        trace = finished["trace"]
        check(trace and all(step["success"] for step in trace), "a traced step failed", finished)
        check({"wait", "findLabel", "takeScreenshot"} <= {step["brickType"] for step in trace},
              "the trace lacks a step of the scenario", finished)
        self.state["session"] = finished["sessionId"]
        log = self.main.call("run.log.get", {"runId": run_id})
        check(log["available"] and log["lineCount"] == len(log["lines"]) > 0, "run.log.get returned no lines", log)
        check(any("Found label '%s'" % LABEL in line for line in log["lines"]), "the log lacks the found label", log)

    def step5_live_device(self):
        session = self.state["session"]
        screen = self.main.call("device.readScreen", {"sessionId": session})
        check(any(LABEL in block["text"] for block in screen["blocks"]), "device.readScreen did not find the label",
              screen)
        params = {"sessionId": session, "step": {"brickType": "findLabel", "targetText": LABEL}}

        # The driver lets the finished run go at its next completion check; until then probes
        # are refused as busy.
        def probe_once():
            answer = self.main.reply("brick.execute", params)
            if "result" in answer:
                return answer["result"]
            check("active work" in answer.get("error", {}).get("message", ""), "brick.execute failed", answer)
            return None

        probe = poll("the Test Driver to let the finished run go", probe_once, 30)
        check(probe["success"] is True and probe["logAppended"] is True, "the ad-hoc findLabel failed", probe)

        # The run log is written behind the answer.
        def probe_lines():
            log = self.main.call("run.log.get", {"runId": self.state["run"]})
            return [line for line in log["lines"] if "ADHOC (MCP) findLabel" in line]

        probes = poll("the probe's line in the run's log", probe_lines, 10)
        check(len(probes) == 1, "the probe's line is in the run's log more than once", probes)

    def step6_stop_device(self):
        session = self.state["session"]
        stopped = self.main.call("session.stopDevice", {"sessionId": session})
        check(stopped["stopped"] is True and stopped["alreadyStopped"] is False, "session.stopDevice did not stop",
              stopped)
        poll("run.get to show the device gone",
             lambda: self.main.call("run.get", {"runId": self.state["run"]})["deviceAlive"] is False, 30)

    def step7_export(self):
        destination = self.folder("exports")
        exported = self.main.call("session.export", {"sessionId": self.state["session"], "destination": destination})
        folder = exported["path"]
        check(os.path.dirname(folder) == destination and os.path.isdir(folder),
              "the export is not a folder in the destination", exported)
        names = set(os.listdir(folder))
        check("report.html" in names and "session_manifest.json" in names, "the export lacks the report or manifest",
              sorted(names))
        check(any(name.endswith(".log") for name in names), "the export lacks the session log", sorted(names))
        with open(os.path.join(folder, "session_manifest.json"), "r", encoding="utf-8") as f:
            manifest = json.load(f)
        check(manifest["sessionId"].lower() == self.state["session"].lower(), "the manifest names another session",
              manifest)
        checksums = manifest.get("fileChecksums", {})
        files = {n for n in names if n != "session_manifest.json" and os.path.isfile(os.path.join(folder, n))}
        check(files and files <= set(checksums), "the manifest does not list every file", sorted(files))
        for name in files:
            with open(os.path.join(folder, name), "rb") as f:
                digest = hashlib.sha256(f.read()).hexdigest()
            check(checksums[name].lower() == digest, "the checksum of %s does not match" % name, checksums)

    def step8_cancel(self):
        # A stop request is honoured at the next step boundary: the cancel lands during the short
        # wait, so the run stops at it (its stop beside its success) and the long wait never begins.
        scenario_id = self.create_scenario(scenario("Long wait", [{"brickType": "wait", "duration": 5},
                                                                 {"brickType": "wait", "duration": 60}]))
        run_id = self.start_run(scenario_id)

        def short_wait_running():
            status = self.main.call("run.get", {"runId": run_id})
            return status["phase"] == "running" and any(step["brickType"] == "wait" for step in status["trace"])

        poll("the short wait to start", short_wait_running, 120)
        cancelled = self.main.call("run.cancel", {"runId": run_id})
        check(cancelled == {"runId": run_id, "cancelling": True}, "run.cancel did not answer cancelling", cancelled)
        finished = self.wait_until_terminal(run_id, 60)
        check(finished["phase"] == "cancelled" and finished["reason"] == CANCEL_REASON,
              "the run did not end as cancelled via the connector", finished)

        # On a loaded machine the run can be reported ended while its trace is still the live one,
        # before the session's record (which names who stopped the step) is read back.
        def recorded_trace():
            status = self.main.call("run.get", {"runId": run_id})
            return status if any(step.get("stoppedBy") for step in status["trace"]) else None

        try:
            finished = dict(finished, trace=poll("the recorded trace", recorded_trace, 30)["trace"])
        except StepFailed:
            pass
        stopped = [step for step in finished["trace"] if step["stopped"]]
        check(len(stopped) == 1 and stopped[0]["brickType"] == "wait" and stopped[0].get("stoppedBy") == "connector"
              and stopped[0]["stepIndex"] == finished["totalSteps"] - 2
              and not any(step["stepIndex"] == finished["totalSteps"] - 1 for step in finished["trace"]),
              "the run was not stopped by the connector at the short wait", finished)
        sessions = self.main.call("sessions.list")["sessions"]
        mine = [s for s in sessions if s["sessionId"] == finished["sessionId"]]
        check(len(mine) == 1 and mine[0]["phase"] == "cancelled" and mine[0]["finishedAt"],
              "the cancelled run's session was not stopped", sessions)

    def step9_malformed_traffic(self):
        oversized = self.client()
        oversized.conn.send_bytes(b"Content-Length: 99999999999\r\n\r\n")
        check(closed_without_reply(oversized.conn), "an oversized frame was not closed without a reply")
        oversized.close()

        garbled = self.client()
        garbled.conn.send_bytes(klvr_client.frame(b"{not json"))
        answer = garbled.conn.recv(10)
        check(answer is not None and answer.get("error", {}).get("code") == -32700, "invalid JSON did not get -32700",
              answer)
        check(closed_without_reply(garbled.conn), "the connection stayed open after invalid JSON")
        garbled.close()

        unknown = self.client()
        unknown.hello()
        answer = unknown.reply("no.such.method")
        check(answer.get("error", {}).get("code") == -32601, "an unknown method did not get -32601", answer)
        unknown.close()

        fresh = self.client()
        fresh.hello()
        status = fresh.call("connector.status")
        check(status == {"ok": True, "org": ORGANIZATION_ID}, "a new connection is not served", status)
        fresh.close()

    def step10_exit(self):
        self.main.close()
        self.host.stdin.close()
        try:
            code = self.host.wait(60)
        except subprocess.TimeoutExpired:
            raise StepFailed("the host did not exit within 60s of its input closing")
        check(code == 0, "the host exited with %s" % code)

    def steps(self):
        return [
            ("1 hello and describe", self.step1_hello_and_describe),
            ("2 devices and catalogue", self.step2_devices_and_catalogue),
            ("3 author a scenario", self.step3_author_scenario),
            ("4 run it", self.step4_run),
            ("5 read the live device", self.step5_live_device),
            ("6 stop the device", self.step6_stop_device),
            ("7 export the session", self.step7_export),
            ("8 cancel a run", self.step8_cancel),
            ("9 malformed traffic", self.step9_malformed_traffic),
            ("10 exit", self.step10_exit),
        ]

    def start(self):
        self.socket = self.start_host(self.start_backend())

    def run(self):
        current = "start"
        try:
            self.start()
            for current, step in self.steps():
                started = time.monotonic()
                step()
                print("step %s: ok (%.1fs)" % (current, time.monotonic() - started), flush=True)
            return 0
        except (StepFailed, OSError, ValueError, KeyError, TypeError, IndexError) as e:
            print("step %s FAILED: %s: %s" % (current, type(e).__name__, e), flush=True)
            print("---- host log (tail) ----\n" + self.host_log_tail(), flush=True)
            return 1
        finally:
            self.stop_all()
            if self.args.keep:
                print("kept " + self.home)
            else:
                shutil.rmtree(self.home, ignore_errors=True)


def main(run_class=Run, description=__doc__, executables=()):
    """Runs `run_class` with --host, --backend and the further executables named in `executables`."""
    parser = argparse.ArgumentParser(description=description, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--host", required=True, help="the ConnectorHost executable")
    parser.add_argument("--backend", required=True, help="the kelvora-backend executable")
    for name, about in executables:
        parser.add_argument("--" + name, required=True, help=about)
    parser.add_argument("--keep", action="store_true", help="keep the temporary home")
    args = parser.parse_args()
    for name in ["host", "backend"] + [name for name, _ in executables]:
        setattr(args, name, os.path.abspath(getattr(args, name)))
    sys.exit(run_class(args).run())


if __name__ == "__main__":
    main()
