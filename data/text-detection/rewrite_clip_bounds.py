#!/usr/bin/python3
"""Rewrites the Clip nodes of an ONNX model that take their bounds as constant inputs
(opset 11) into the form with `min` and `max` attributes and one input, which OpenCV 4.6's
importer reads. Constants no other node uses are dropped. Run once, by hand:

    /usr/bin/python3 rewrite_clip_bounds.py IN.onnx OUT.onnx

Needs python3-onnx (Debian).
"""
import sys

import onnx
from onnx import helper, numpy_helper


def rewrite(model):
    graph = model.graph
    constants = {n.output[0]: n for n in graph.node if n.op_type == "Constant"}
    initializers = {i.name: i for i in graph.initializer}

    def value(name):
        if name in constants:
            tensor = next(a.t for a in constants[name].attribute if a.name == "value")
        elif name in initializers:
            tensor = initializers[name]
        else:
            raise SystemExit(f"a Clip bound that is not a constant: {name}")
        return float(numpy_helper.to_array(tensor).reshape(-1)[0])

    rewritten = 0
    for node in graph.node:
        if node.op_type != "Clip" or len(node.input) == 1:
            continue
        bounds = list(node.input[1:])
        low = value(bounds[0]) if len(bounds) > 0 and bounds[0] else None
        high = value(bounds[1]) if len(bounds) > 1 and bounds[1] else None
        del node.input[1:]
        if low is not None:
            node.attribute.append(helper.make_attribute("min", low))
        if high is not None:
            node.attribute.append(helper.make_attribute("max", high))
        rewritten += 1

    used = {i for n in graph.node for i in n.input} | {o.name for o in graph.output}
    for node in [n for n in graph.node if n.op_type == "Constant" and n.output[0] not in used]:
        graph.node.remove(node)
    return rewritten


def main():
    if len(sys.argv) != 3:
        raise SystemExit("usage: rewrite_clip_bounds.py IN.onnx OUT.onnx")
    model = onnx.load(sys.argv[1])
    count = rewrite(model)
    onnx.save(model, sys.argv[2])
    print(f"{count} Clip nodes rewritten")


if __name__ == "__main__":
    main()
