#!/usr/bin/env python3
"""Soak of the loopback API: holds idle sockets open while sending requests over a fixed number
of concurrent connections, round-robin over mixed routes. Prints errors, req/s, p50 and p99.
   soak_api.py <port> <password> [requests] [concurrency] [idle]
An idle socket the server closes (its read deadline) is opened again at once, so that `idle`
are held all through; how many were reopened is printed too."""
import asyncio
import sys
import time


def routes(password):
    body = b'{"limit":25}'
    return [
        b"GET /api/v1/ping?password=%s HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n" % password,
        b"GET /api/v1/server/info?password=%s HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n" % password,
        b"GET /api/v1/chat?password=%s HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n" % password,
        b"POST /api/v1/chat/query?password=%s HTTP/1.1\r\nHost: 127.0.0.1\r\n"
        b"Content-Type: application/json\r\nContent-Length: %d\r\n\r\n%s"
        % (password, len(body), body),
        b"HEAD /api/v1/ping?password=%s HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n" % password,
    ]


async def one(port, request):
    reader, writer = await asyncio.open_connection("127.0.0.1", port)
    try:
        writer.write(request)
        await writer.drain()
        answer = await reader.read()  # the API closes after each answer
    finally:
        writer.close()
    parts = answer.split(b" ", 2)
    return int(parts[1]) if len(parts) > 1 and parts[1].isdigit() else 0


async def hold_idle(port, stop, counts):
    while not stop.is_set():
        try:
            reader, writer = await asyncio.open_connection("127.0.0.1", port)
        except OSError:
            counts["idle_failed"] += 1
            await asyncio.sleep(0.05)
            continue
        counts["idle_open"] += 1
        closed = asyncio.ensure_future(reader.read())
        stopped = asyncio.ensure_future(stop.wait())
        await asyncio.wait([closed, stopped], return_when=asyncio.FIRST_COMPLETED)
        counts["idle_open"] -= 1
        if closed.done():
            counts["idle_reopened"] += 1
        else:
            closed.cancel()
        stopped.cancel()
        writer.close()


async def main():
    port = int(sys.argv[1])
    password = sys.argv[2].encode()
    total = int(sys.argv[3]) if len(sys.argv) > 3 else 10000
    concurrency = int(sys.argv[4]) if len(sys.argv) > 4 else 64
    idle = int(sys.argv[5]) if len(sys.argv) > 5 else 100
    requests = routes(password)

    stop = asyncio.Event()
    counts = {"idle_open": 0, "idle_reopened": 0, "idle_failed": 0}
    holders = [asyncio.ensure_future(hold_idle(port, stop, counts)) for _ in range(idle)]
    while counts["idle_open"] < idle:
        await asyncio.sleep(0.01)

    latencies = []
    errors = {}
    next_index = 0
    min_idle = idle

    async def worker():
        nonlocal next_index, min_idle
        while next_index < total:
            i = next_index
            next_index += 1
            begin = time.perf_counter()
            try:
                status = await one(port, requests[i % len(requests)])
            except OSError as e:
                status = type(e).__name__
            latencies.append(time.perf_counter() - begin)
            if status != 200:
                errors[status] = errors.get(status, 0) + 1
            min_idle = min(min_idle, counts["idle_open"])

    begin = time.perf_counter()
    await asyncio.gather(*(worker() for _ in range(concurrency)))
    elapsed = time.perf_counter() - begin
    stop.set()
    await asyncio.gather(*holders)

    latencies.sort()
    p = lambda q: latencies[min(len(latencies) - 1, int(q * len(latencies)))] * 1000
    print(f"requests      {total} at {concurrency} connections, {len(requests)} routes")
    print(f"idle sockets  {idle} held (fewest open at once: {min_idle}; "
          f"reopened after the server closed them: {counts['idle_reopened']}; "
          f"refused: {counts['idle_failed']})")
    print(f"errors        {sum(errors.values())} {errors if errors else ''}")
    print(f"throughput    {total / elapsed:.0f} req/s over {elapsed:.2f} s")
    print(f"latency       p50 {p(0.50):.2f} ms   p99 {p(0.99):.2f} ms   max {latencies[-1] * 1000:.2f} ms")


asyncio.run(main())
