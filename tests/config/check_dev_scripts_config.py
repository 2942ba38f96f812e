#!/usr/bin/env python3
"""The development scripts build the local configuration, and the configure step refuses
configuration values and variables it does not know.

Reads the cmake configure command of scripts/run and scripts/backend, hands its -D options to
the same resolution the build uses (cmake/KelvoraConfig.cmake) and checks the embedded
configuration's APP_ENV. Usage: check_dev_scripts_config.py <cmake> <source root>"""
import re
import shlex
import subprocess
import sys
from pathlib import Path


def configure_options(script: Path) -> list[str]:
    text = script.read_text().replace("\\\n", " ")
    for line in text.splitlines():
        if re.match(r"\s*cmake -S ", line):
            words = shlex.split(line.split(">")[0])
            return [w for w in words if w.startswith("-D") and not w.startswith("-DCMAKE_")]
    raise AssertionError(f"{script}: no cmake configure command")


def resolve(cmake: str, root: Path, options: list[str]) -> subprocess.CompletedProcess:
    return subprocess.run([cmake, f"-DSOURCE_ROOT={root}", *options, "-P", str(root / "cmake" / "KelvoraConfig.cmake")],
                          capture_output=True, text=True, timeout=60)


def main() -> int:
    cmake, root = sys.argv[1], Path(sys.argv[2])
    failures = []
    for name in ("run", "backend"):
        options = configure_options(root / "scripts" / name)
        result = resolve(cmake, root, options)
        out = result.stderr.strip().splitlines()
        app_env = out[-1].split(";")[-1] if out else ""
        if result.returncode != 0 or app_env != "local":
            failures.append(f"scripts/{name} {options}: APP_ENV {app_env!r}, status {result.returncode}\n{result.stderr}")

    refused = [
        (["-DKELVORA_CONFIG_JSON=src/app/config/development.json"], "KELVORA_CONFIG_JSON is not a setting"),
        (["-DKELVORA_CONFIG=developmnet"], 'Unknown configuration "developmnet"'),
        (["-DKELVORA_CONFIG=../config/development"], "Unknown configuration"),
        (["-DKELVORA_CONFIG=missing.json"], "Unknown configuration"),
    ]
    for options, message in refused:
        result = resolve(cmake, root, options)
        if result.returncode == 0 or message not in result.stderr:
            failures.append(f"{options} not refused with {message!r}: status {result.returncode}\n{result.stderr}")

    default = resolve(cmake, root, [])
    if default.returncode != 0 or default.stderr.strip().split(";")[-1] == "local":
        failures.append(f"the default configuration: {default.stderr}")

    for failure in failures:
        print(failure, file=sys.stderr)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
